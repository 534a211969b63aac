/*
 * Holds write_json to the JSON library's own dump(): the same text for chosen values, the same
 * type_error for text that is not UTF-8, and the same outcome of either kind for random bytes. In
 * the comparisons the expected text comes from the library, so none is spelled out here.
 */
#include "ipc/json_write.hpp"

#include <gtest/gtest.h>

#include <random>

namespace pelbrook {
namespace {

std::string library_dump(const Json& value) { return value.dump(); }

TEST(JsonWrite, WritesWhatTheLibraryWrites) {
  std::string controls;
  for (int byte = 0; byte < 0x20; ++byte) controls.push_back(static_cast<char>(byte));
  const Json values[] = {
      nullptr,
      true,
      -12,
      18446744073709551615ull,
      0.1,
      -1.5e300,
      "",
      "plain text",
      "quote \" backslash \\ slash / delete \x7f",
      controls,
      "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xf4\x8f\xbf\xbf",  // 2, 3 and 4 bytes, the last code point
      Json::object(),
      Json::array(),
      Json{{"b", 1}, {"a", {1, "two", nullptr}}, {"\xe2\x82\xac\n", Json::object()}},
      Json::binary({1, 2, 3}),
      Json{{"events", {{{"seq", 1}, {"detail", std::string(100000, 'x') + "\t\"end"}}}}},
  };
  for (const Json& value : values) EXPECT_EQ(write_json(value), library_dump(value)) << library_dump(value);
}

TEST(JsonWrite, TextThatIsNotUtf8FailsAsTheLibraryDoes) {
  // The samples cover a byte that starts no sequence, cut-off sequences, an overlong form, an
  // encoded surrogate and a code point beyond U+10FFFF, each tried as a value and as a key.
  for (const char* bad : {"\xff", "a\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82"}) {
    EXPECT_THROW(write_json(Json{{"k", bad}}), Json::type_error) << bad;
    EXPECT_THROW(write_json(Json{{bad, 1}}), Json::type_error) << bad;
  }
}

// Random bytes: the two agree on every text, valid or not.
TEST(JsonWrite, AgreesWithTheLibraryOnRandomBytes) {
  std::mt19937 random(5);
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 12, '\0');
    // About a quarter are control characters; the rest run from 0x70 to 0xff, mixing some ASCII
    // with lead and continuation bytes.
    for (char& c : text) c = static_cast<char>(random() % 4 == 0 ? random() % 0x20 : 0x70 + random() % 0x90);
    const Json value{{"t", text}};
    std::string expected;
    bool library_threw = false;
    try {
      expected = library_dump(value);
    } catch (const Json::type_error&) {
      library_threw = true;
    }
    if (library_threw) {
      EXPECT_THROW(write_json(value), Json::type_error);
    } else {
      EXPECT_EQ(write_json(value), expected);
    }
  }
}

}  // namespace
}  // namespace pelbrook
