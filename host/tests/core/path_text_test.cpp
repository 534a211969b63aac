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
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(lossy_utf8(in), out);
}

}  // namespace
}  // namespace pelbrook
