/*
 * Checks how ArgReader turns a call's payload into typed arguments, and the exact error texts the
 * page gets when it cannot. An error names the argument and the command first and then the reason,
 * so the tests compare whole strings. Results come as std::expected, and the optional readers put
 * a std::optional inside it: a wrong type is an error, while an absent value is a success without
 * a value.
 */
#include "ipc/arg_reader.hpp"

#include <gtest/gtest.h>

namespace pelbrook {
namespace {

const std::string kOuter = "invalid args `bytes` for command `save_cloud_artifact`: ";

struct ByteCase {
  const char* payload;
  const char* error;  // nullptr when decoding succeeds
};

TEST(ArgReader, ByteArrayAcceptsOnlyIntegersFrom0To255) {
  // A whole-valued float such as 1.0 is refused like 2.5, because the type counts and not the
  // value. A fault in an element says "expected u8", while a fault in the argument itself says
  // "expected a sequence".
  const ByteCase cases[] = {
      {R"({"bytes":[0,255]})", nullptr},
      {R"({"bytes":[]})", nullptr},
      {R"({"bytes":[256]})", "invalid value: integer `256`, expected u8"},
      {R"({"bytes":[-1]})", "invalid value: integer `-1`, expected u8"},
      {R"({"bytes":[1.0]})", "invalid type: floating point `1.0`, expected u8"},
      {R"({"bytes":[2.5]})", "invalid type: floating point `2.5`, expected u8"},
      {R"({"bytes":["7"]})", "invalid type: string \"7\", expected u8"},
      {R"({"bytes":"AAEC"})", "invalid type: string \"AAEC\", expected a sequence"},
      {R"({"bytes":{}})", "invalid type: map, expected a sequence"},
      {R"({"bytes":null})", "invalid type: null, expected a sequence"},
      {R"({})", "command save_cloud_artifact missing required key bytes"},
  };
  for (const auto& c : cases) {
    Payload payload = Json::parse(c.payload);
    auto bytes = ArgReader("save_cloud_artifact", payload).byte_array("bytes");
    if (c.error == nullptr) {
      EXPECT_TRUE(bytes.has_value()) << c.payload;
    } else {
      // ASSERT ends the test here, because error() may not be read from a result that holds a
      // value.
      ASSERT_FALSE(bytes.has_value()) << c.payload;
      EXPECT_EQ(bytes.error(), kOuter + c.error) << c.payload;
    }
  }
  Payload payload = Json::parse(R"({"bytes":[0,7,255]})");
  EXPECT_EQ(*ArgReader("save_cloud_artifact", payload).byte_array("bytes"), (std::vector<std::uint8_t>{0, 7, 255}));
}

TEST(ArgReader, TextNamesTheValueFoundAndNeverTrims) {
  const std::pair<const char*, const char*> wrong[] = {
      {"null", "null"},       {"true", "boolean `true`"}, {"5", "integer `5`"},
      {"-5", "integer `-5`"}, {"[1]", "sequence"},        {"{\"a\":1}", "map"},
  };
  for (const auto& [value, named] : wrong) {
    // Puts the value under the key as raw JSON: 5 gives {"sha256":5}.
    Payload payload = Json::parse(std::string(R"({"sha256":)") + value + "}");
    auto text = ArgReader("cloud_artifact_present", payload).text("sha256");
    ASSERT_FALSE(text.has_value()) << value;
    EXPECT_EQ(text.error(), std::string("invalid args `sha256` for command `cloud_artifact_present`: invalid type: ") +
                                named + ", expected a string");
  }
  Payload payload = Json::parse(R"({"sha256":" x "})");
  EXPECT_EQ(*ArgReader("c", payload).text("sha256"), " x ");
}

TEST(ArgReader, KeysMatchExactlyAndNonObjectPayloadsHaveNoKeys) {
  Payload snake = Json::parse(R"({"operator_user_id":"a"})");
  EXPECT_EQ(ArgReader("list", snake).text("operatorUserId").error(),
            "invalid args `operatorUserId` for command `list`: command list missing required key operatorUserId");
  Payload array = Json::parse(R"(["a"])");
  EXPECT_FALSE(ArgReader("list", array).text("operatorUserId").has_value());
  // The star opens the expected, so a payload that is an array counts as lacking the key and is
  // not an error for an optional argument.
  EXPECT_EQ(*ArgReader("list", array).optional_text("operatorUserId"), std::nullopt);
}

TEST(ArgReader, BytesPayloadFailsTheFirstArgument) {
  // Raw bytes have no keys at all, so the error speaks of the payload's kind and not of a missing
  // key.
  Payload raw = RawBytes{1, 2, 3};
  EXPECT_EQ(ArgReader("open_path", raw).text("path").error(),
            "invalid args `path` for command `open_path`: command open_path expected a value for key path but the "
            "IPC call used a bytes payload");
}

TEST(ArgReader, OptionalsTreatNullAsAbsentButRejectWrongTypes) {
  Payload payload = Json::parse(R"({"a":null,"list":["x","y"],"bad":[1],"p":{"k":2}})");
  ArgReader reader("list_runs", payload);
  EXPECT_EQ(*reader.optional_text("a"), std::nullopt);
  EXPECT_EQ(*reader.optional_text("missing"), std::nullopt);
  // The first star opens the expected and the second the optional.
  EXPECT_EQ(**reader.optional_text_list("list"), (std::vector<std::string>{"x", "y"}));
  // The error describes the element 1 and not the list around it; for "p" below, it is the
  // argument itself that has the wrong type.
  EXPECT_EQ(reader.optional_text_list("bad").error(),
            "invalid args `bad` for command `list_runs`: invalid type: integer `1`, expected a string");
  EXPECT_EQ(reader.optional_text_list("p").error(),
            "invalid args `p` for command `list_runs`: invalid type: map, expected a sequence");
  EXPECT_EQ(*reader.optional_any("a"), std::nullopt);
  EXPECT_EQ(**reader.optional_any("p"), Json::parse(R"({"k":2})"));
}

}  // namespace
}  // namespace pelbrook
