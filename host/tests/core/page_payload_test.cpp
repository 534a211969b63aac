#include "ipc/page_payload.hpp"

#include <gtest/gtest.h>

#include "ipc/arg_reader.hpp"
#include "ipc/lone_surrogates.hpp"

namespace pelbrook {
namespace {

// What the library's own parser makes of the text, for comparison.
Json reference(const char* text) { return Json::parse(text, nullptr, false); }

// The payload with every byte string turned back into numbers.
Json plain_members(Json value) {
  if (value.is_object()) {
    for (auto& [key, member] : value.items()) member = plain_json(member);
  }
  return value;
}

TEST(PagePayload, StandsForExactlyWhatTheTextSays) {
  const char* cases[] = {
      R"({"bytes":[0,255,7]})",
      R"({"bytes":[1,256]})",
      R"({"bytes":[1,-1]})",
      R"({"bytes":[1,1.0]})",
      R"({"bytes":[1,"2"]})",
      R"({"bytes":[1,[2,3],4]})",
      R"({"bytes":[1,{"a":[5]}]})",
      R"({"bytes":[1,null,true]})",
      R"({"bytes":[]})",
      R"({"a":{"b":[1,2]},"c":[[1],[2]]})",
      R"([1,2,3])",
      R"({"bytes":[1],"bytes":"last wins"})",
      R"({"bytes":"first","bytes":[9,8]})",
      R"({"method":"apply","params":[1,2],"z":{"y":1,"x":2}})",
      R"("text")",
      R"(42)",
  };
  for (const char* text : cases) {
    EXPECT_EQ(plain_members(parse_page_payload(text)), reference(text)) << text;
  }
}

TEST(PagePayload, OnlyTopLevelByteArraysBecomeByteStrings) {
  const Json payload = parse_page_payload(R"({"bytes":[0,255,7],"list":[1,300],"deep":{"b":[1,2]},"empty":[]})");
  EXPECT_TRUE(payload["bytes"].is_binary());
  EXPECT_TRUE(payload["list"].is_array());
  EXPECT_TRUE(payload["deep"]["b"].is_array());
  EXPECT_TRUE(payload["empty"].is_array());
}

TEST(PagePayload, TextThatIsNotJsonIsNull) {
  for (const char* text : {"", "{", R"({"bytes":[1,2})", R"({"a":1} trailing)", "[1,2,]"}) {
    EXPECT_TRUE(parse_page_payload(text).is_null()) << text;
  }
  // The JSON library stops at a NUL as at the end of the text; what follows must not pass.
  using namespace std::string_view_literals;
  for (const std::string_view text : {R"({"a":1})"
                                      "\0garbage"sv,
                                      "7\0]]]"sv, "\0"sv}) {
    EXPECT_TRUE(parse_page_payload(text).is_null()) << text.size();
  }
}

TEST(PagePayload, LoneSurrogateEscapesReadAsTheReplacementCharacter) {
  // What JSON.stringify writes for a string cut inside a pair, and its kin.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"key":"abc\ud83d"})", "abc\xEF\xBF\xBD"},
      {R"({"key":"\udc00x"})", "\xEF\xBF\xBDx"},
      {R"({"key":"\uD800\uD800\uDC00"})", "\xEF\xBF\xBD\xF0\x90\x80\x80"},  // a lone one before a pair
      {R"({"key":"\ud83d\ude00"})", "\xF0\x9F\x98\x80"},                    // a pair stays one character
      {R"({"key":"\\ud800"})", "\\ud800"},                                  // an escaped backslash, no escape
      {R"({"key":"\u00e9\ud800"})", "\xC3\xA9\xEF\xBF\xBD"},
  };
  for (const auto& [text, expected] : cases) {
    const Json payload = parse_page_payload(text);
    ASSERT_TRUE(payload.is_object()) << text;
    EXPECT_EQ(payload["key"], expected) << text;
  }
  // The call's other arguments are read as usual, not blamed for it.
  EXPECT_EQ(ArgReader("set", parse_page_payload(R"({"key":"k","value":"\ud800"})")).text("key"), "k");
  EXPECT_FALSE(replace_lone_surrogate_escapes(R"({"a":"\ud83d\ude00 \\ud800 \u0041"})"));
}

TEST(PagePayload, NestingBeyondTheBoundIsRefusedNotFollowedDown) {
  const auto nested = [](std::size_t levels, char open, char close) {
    return std::string(levels, open).append(levels, close);
  };
  EXPECT_TRUE(parse_page_payload(nested(kMaxPayloadDepth, '[', ']')).is_array());
  EXPECT_TRUE(parse_page_payload(nested(kMaxPayloadDepth + 1, '[', ']')).is_null());
  // Once a stack overflow: tens of thousands of levels.
  EXPECT_TRUE(parse_page_payload(nested(60000, '[', ']')).is_null());
  std::string objects;
  for (int i = 0; i < 60000; ++i) objects += R"({"a":)";
  objects += "1" + std::string(60000, '}');
  EXPECT_TRUE(parse_page_payload(objects).is_null());
}

TEST(PagePayload, ArgumentReadersSeeAByteStringAsItsArray) {
  const Payload payload = parse_page_payload(R"({"bytes":[0,255],"params":[1,2],"sha256":[3],"ids":[4]})");
  ArgReader reader("save_cloud_artifact", payload);
  EXPECT_EQ(*reader.byte_array("bytes"), (std::vector<std::uint8_t>{0, 255}));
  EXPECT_EQ(**reader.optional_any("params"), Json::parse("[1,2]"));
  EXPECT_EQ(reader.text("sha256").error(),
            "invalid args `sha256` for command `save_cloud_artifact`: invalid type: sequence, expected a string");
  EXPECT_EQ(reader.optional_text_list("ids").error(),
            "invalid args `ids` for command `save_cloud_artifact`: invalid type: integer `4`, expected a string");
}

}  // namespace
}  // namespace pelbrook
