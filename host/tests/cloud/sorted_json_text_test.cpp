/*
 * Holds the outline reader and sorted writer to the full JSON parser: for accepted text, outline
 * plus writer must give the same bytes as parsing and dumping. The tests also cover the flag for
 * text that is already in that form, and the texts that are refused.
 */
#include <gtest/gtest.h>

#include "cloud/json_document.hpp"
#include "cloud/sorted_json_text.hpp"

namespace pelbrook {
namespace {

// Reads the outline and writes it out again, or gives nothing when the reader refuses the text.
std::optional<std::string> rewritten(std::string_view text) {
  auto outline = read_json_outline(text);
  if (!outline) return std::nullopt;
  std::string out;
  write_sorted_json(*outline, out);
  return out;
}

TEST(SortedJsonText, WritesWhatParsingAndDumpingGives) {
  const std::vector<std::string> documents = {
      R"({"b":1,"a":[1,2,{"d":null,"c":true}]})",
      " \n{ \"a\" : 1 ,\t\"b\":false }\r\n",
      R"({"s":"line\nbreak \"q\" back\\slash \u001f \b\f\r\t"})",
      R"({"s":"\/ \u00e9 \u0041 \ud83d\ude00 \u001F \u0008 \u000a \u0000"})",
      "{\"s\":\"\xc3\xa9\xf0\x9f\x98\x80 \x7f \xef\xbf\xbf \xf4\x8f\xbf\xbf\"}",
      R"({"a":1,"b":2,"a":3})",
      R"({"\u0062":1,"a\n":2,"a":3,"b":4})",
      "{\"\xc3\xa9\":1,\"z\":2,\"Z\":3,\"10\":4,\"9\":5,\"\":6}",
      R"([0,-0,-0.0,1.0,1.50,1e2,1E-2,-12,9223372036854775807,-9223372036854775808,-9223372036854775809])",
      R"([999999999999999999,-999999999999999999,1000000000000000000,18446744073709551615,18446744073709551616])",
      R"([123456789012345678901234567890,1e308,5e-324,0.1,2.5e-10])",
      R"({"a":{},"b":[],"c":[[]],"d":{"e":{}}})",
      R"("only a text")",
      "7",
      "null",
      std::string(512, '[') + std::string(512, ']'),
  };
  for (const std::string& document : documents) {
    auto written = rewritten(document);
    ASSERT_TRUE(written) << document;
    // The expected text is computed by the full parser, so a new document needs no hand-written
    // result.
    EXPECT_EQ(*written, Json::parse(document).dump()) << document;
  }
}

// A document already in the written form says so, and is that text exactly.
TEST(SortedJsonText, KnowsADocumentAlreadyWritten) {
  // The rows marked false parse well but would be written differently: unsorted or repeated keys,
  // inner space, 1.50 for 1.5, or an escape for a plain letter.
  const std::pair<std::string, bool> cases[] = {
      {R"({"a":[1,2.5,-3,{"b":null,"c":"\u001f\n é"}],"b":true})", true},
      {" [1,{\"a\":\"x\"}]\n", true},  // space around the document is no part of it
      {R"({"b":1,"a":2})", false},
      {R"({"a":1,"a":2})", false},
      {R"({"a": 1})", false},
      {R"([1.50])", false},
      {R"(["\u0041"])", false},
      {R"({"\u0061":1})", false},
  };
  for (const auto& [document, written] : cases) {
    auto outline = read_json_outline(document);
    ASSERT_TRUE(outline) << document;
    EXPECT_EQ(outline->source_is_written, written) << document;
    if (written) {
      // With the flag set, source can be used as the output. For " [1,{\"a\":\"x\"}]\n" it must
      // leave out the surrounding space.
      EXPECT_EQ(outline->source, Json::parse(document).dump()) << document;
    }
  }
}

// Everything the full parser refuses is refused here too; so are the few
// forms it takes but Json cannot hold, which callers leave to the full parser.
TEST(SortedJsonText, RefusesWhatIsNotOneDocument) {
  // The byte rows hold malformed UTF-8: a stray continuation byte, an overlong form, an encoded
  // surrogate, a value above U+10FFFF and a cut-off sequence. The row with a zero byte gives its
  // length, as the string would otherwise end there. The last row is one level deeper than the 512
  // accepted above.
  const std::vector<std::string> refused = {
      "",
      "  ",
      "{",
      R"({"a":1,})",
      "[1,]",
      "[1 2]",
      R"({"a" 1})",
      R"({a:1})",
      "01",
      "1.",
      "-",
      "1e",
      ".5",
      "+1",
      "tru",
      "nul",
      "[1] x",
      "{} {}",
      std::string("\"a\x01\""),
      R"("\ud800")",
      R"("\udc00\ud800")",
      R"("\q")",
      R"("\u12")",
      "\"\x80\"",
      "\"\xc0\xaf\"",
      "\"\xed\xa0\x80\"",
      "\"\xf4\x90\x80\x80\"",
      "\"\xe2\x82\"",
      "\"unterminated",
      std::string("\"a\0b\"", 5),
      "1e400",
      "[-1e400]",
      std::string(513, '[') + std::string(513, ']'),
  };
  for (const std::string& text : refused) {
    EXPECT_FALSE(read_json_outline(text)) << text;
  }
}

}  // namespace
}  // namespace pelbrook
