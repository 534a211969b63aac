#include "platform/path_text.hpp"

#include <gtest/gtest.h>

namespace pelbrook {
namespace {

TEST(PathText, InvalidUtf8BecomesReplacementCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/ana/r\xC3\xA9sum\xC3\xA9", "/home/ana/r\xC3\xA9sum\xC3\xA9"},
      {"/tmp/\xFF", "/tmp/\xEF\xBF\xBD"},
      {"/tmp/\xC3", "/tmp/\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // an encoded surrogate is not valid
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      // One replacement per invalid sequence: a cut-off start counts once.
      {"\xE2\x82", "\xEF\xBF\xBD"},
      {"a\xE2\x82z", "a\xEF\xBF\xBDz"},
      {"\xF0\x9F\x98", "\xEF\xBF\xBD"},
      {"\xF0\x9F\x98\xF0\x9F\x98\x80", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {"\xE0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong: no valid start at all
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // beyond U+10FFFF
      {"\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(lossy_utf8(in), out);
}

}  // namespace
}  // namespace pelbrook
