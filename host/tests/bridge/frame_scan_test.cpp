#include "bridge/frame_scan.hpp"

#include <gtest/gtest.h>

#include "bridge/line_protocol.hpp"

namespace pelbrook {
namespace {

// The payload the full decoder gives for an event line.
Json decoded_payload(std::string_view line) {
  auto frame = deserialize_frame(line);
  if (!frame || !std::holds_alternative<FrameEvent>(*frame)) return Json("not an event");
  return Json::parse(bridge_event_payload(std::get<FrameEvent>(*frame)).text);
}

TEST(EventLinePayload, WritesTheEventsBytesAsTheyCameAndMeansWhatTheFullDecoderReads) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"kind":"event","id":7,"event":"tick","data":{"n":1}})", R"({"request_id":7,"event":"tick","data":{"n":1}})"},
      // Member order, spacing, other members and escapes inside values.
      {" {\"data\" : {\"z\":[1, 2.5e-3,true,null],\"a\":\"\\u00e9\\ud83d\\ude00\\n\"}, \"x\":[{}],"
       "\"id\":\"run-1\",\"event\":\"st\\\"ep\",\"kind\":\"event\"}\t",
       R"({"request_id":"run-1","event":"st\"ep","data":{"z":[1, 2.5e-3,true,null],"a":"\u00e9\ud83d\ude00\n"}})"},
      {R"({"kind":"event","id":null,"event":"","data":-0.5E+2})", R"({"request_id":null,"event":"","data":-0.5E+2})"},
      {R"({"kind":"event","id":1,"event":"e","data":{"a":1,"a":2}})",
       R"({"request_id":1,"event":"e","data":{"a":1,"a":2}})"},
  };
  for (const auto& [line, payload] : cases) {
    const auto fast = event_line_payload(line);
    ASSERT_TRUE(fast) << line;
    EXPECT_EQ(fast->text, payload);
    EXPECT_EQ(Json::parse(fast->text), decoded_payload(line)) << line;
  }
}

TEST(EventLinePayload, LeavesEverythingElseToTheFullDecoder) {
  const std::string_view declined[] = {
      R"({"kind":"response","id":7,"result":1})",
      R"(["event",5,"progress",{}])",
      R"({"kind":"event","id":7,"event":"tick"})",                        // no data
      R"({"kind":"event","kind":"event","id":7,"event":"t","data":1})",   // kind twice
      R"({"kind":"event","id":7,"id":8,"event":"t","data":1})",           // a field twice
      R"({"kind":"event","id":7,"event":3,"data":1})",                    // a name that is no text
      R"({"k\u0069nd":"event","id":7,"event":"t","data":1})",             // an escaped key
      R"({"kind":"ev\u0065nt","id":7,"event":"t","data":1})",             // an escaped kind
      R"({"kind":"event","id":7,"event":"t","data":"\ud800"})",           // a lone surrogate
      R"({"kind":"event","id":7,"event":"t","data":"\udc00\ud800"})",     // both halves, the wrong way round
      R"({"kind":"event","id":7,"event":"t","data":1e400})",              // no double holds it
      R"({"kind":"event","id":7,"event":"t","data":1} x)",                // trailing text
      R"({"kind":"event","id":7,"event":"t","data":01})",                 // not a JSON number
      R"({"kind":"event","id":7,"event":"t","data":[1,]})",               // a trailing comma
      "{\"kind\":\"event\",\"id\":7,\"event\":\"t\",\"data\":\"a\tb\"}",  // a raw tab in a string
      R"({"kind":"event","id":7,"event":"t","data":"\x"})",               // no such escape
      R"({"kind":"event","id":7,"event":"t","data":tru})",
  };
  for (const std::string_view line : declined) EXPECT_FALSE(event_line_payload(line)) << line;

  std::string deep = R"({"kind":"event","id":7,"event":"t","data":)";
  deep += std::string(120, '[') + std::string(120, ']') + "}";
  EXPECT_FALSE(event_line_payload(deep));
  EXPECT_TRUE(deserialize_frame(deep));  // the full decoder still takes it
}

TEST(ReplyIdOfHead, FindsTheRequestACutReplyAnswered) {
  const std::pair<std::string_view, std::optional<std::uint64_t>> cases[] = {
      {R"({"kind":"response","id":7,"result":"xxxx)", 7},
      {R"({"id":18446744073709551615,"result":"xxxx)", 18446744073709551615u},
      {R"( { "kind" : "error" , "id" : 3 , "error":{"message":"xx)", 3},
      {R"({"kind":"event","id":7,"event":"t","data":"xxxx)", std::nullopt},  // events answer nothing
      {R"({"id":7,"kind":"event","data":"xxxx)", std::nullopt},              // nor when their kind comes later
      {R"({"id":7,"result":"xx","kind":"response","x":[1,2)", 7},
      {R"({"result":"xxxx)", std::nullopt},             // the id was cut away
      {R"({"kind":"response","id":12)", std::nullopt},  // the id may be cut itself
      {R"({"kind":"response","id":-1,"result":"xx)", std::nullopt},
      {R"({"kind":"response","id":1.0,"result":"xx)", std::nullopt},
      {R"({"kind":"response","id":"1","result":"xx)", std::nullopt},
      {R"(["response",1,"xx)", std::nullopt},
      {"oooooooo", std::nullopt},
  };
  for (const auto& [head, id] : cases) EXPECT_EQ(reply_id_of_head(head), id) << head;
}

}  // namespace
}  // namespace pelbrook
