/*
 * Fixes the exact text of outgoing request lines and of event payloads, comparing whole strings so
 * that key order, number form and escaping all count.
 */
#include <gtest/gtest.h>

#include "bridge/line_protocol.hpp"

namespace pelbrook {
namespace {

// The largest 64-bit id must come out digit for digit, which a detour through a double would not
// manage.
TEST(RequestLine, IsCompactWithKeysInOrderAndOneLineFeed) {
  EXPECT_EQ(request_line(1, "health", nullptr), "{\"id\":1,\"method\":\"health\",\"params\":null}\n");
  EXPECT_EQ(request_line(18446744073709551615u, "", Json::array()),
            "{\"id\":18446744073709551615,\"method\":\"\",\"params\":[]}\n");
  // Params are parsed values written out again: keys ascending, the last of a
  // repeated key kept, integers kept, floats in their shortest form.
  const Json params = Json::parse(R"({"z":{"b":1,"a":2},"a":[10,2.50,1e3,-0.1],"a":[3, 4.0]})");
  // The first "a", with its four numbers, is gone because the second replaced it, and 4.0 keeps
  // its ".0" and so stays a float.
  EXPECT_EQ(request_line(2, "apply", params),
            "{\"id\":2,\"method\":\"apply\",\"params\":{\"a\":[3,4.0],\"z\":{\"a\":2,\"b\":1}}}\n");
}

TEST(RequestLine, EscapesOnlyWhatJsonMust) {
  const std::string method = std::string("q\"\\/\b\t\n\f\r\x01\x1f\x7f") + "é→😀";
  EXPECT_EQ(request_line(3, method, nullptr), "{\"id\":3,\"method\":\"q\\\"\\\\/\\b\\t\\n\\f\\r\\u0001\\u001f\x7f" +
                                                  std::string("é→😀") + "\",\"params\":null}\n");
}

// The outer keys keep their fixed order, while the keys inside data come out sorted.
TEST(BridgeEventPayload, CarriesTheFrameUnchanged) {
  const JsonText payload =
      bridge_event_payload({Json("run-9"), "tick", Json::parse(R"({"z":[1,2.5],"a":{"y":1,"b":2}})")});
  EXPECT_EQ(payload.text, R"({"request_id":"run-9","event":"tick","data":{"a":{"b":2,"y":1},"z":[1,2.5]}})");
}

}  // namespace
}  // namespace pelbrook
