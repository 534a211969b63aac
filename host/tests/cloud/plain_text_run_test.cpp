#include <gtest/gtest.h>

#include <string>

#include "cloud/plain_text_run.hpp"

namespace pelbrook {
namespace {

std::size_t plain_length(const std::string& text) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  return static_cast<std::size_t>(skip_plain_text(at, at + text.size()) - at);
}

// Every byte value, at every place within and around a sixteen-byte block,
// stops the run exactly when it is not plain.
TEST(PlainTextRun, StopsAtTheFirstByteThatIsNotPlain) {
  for (int byte = 0; byte < 256; ++byte) {
    const bool plain = byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
    for (std::size_t length : {1u, 15u, 16u, 17u, 33u, 48u}) {
      for (std::size_t place = 0; place < length; ++place) {
        std::string text(length, 'x');
        text[place] = static_cast<char>(byte);
        ASSERT_EQ(plain_length(text), plain ? length : place) << "byte " << byte << " at " << place << " of " << length;
      }
    }
  }
}

TEST(PlainTextRun, ReportsTheFirstOfSeveralStopsAndNeverReadsPastTheEnd) {
  EXPECT_EQ(plain_length(""), 0u);
  EXPECT_EQ(plain_length(std::string(40, 'a') + "\\\"\x01" + std::string(20, 'b')), 40u);
  std::string text = std::string(20, 'a') + '"';
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  // The quote lies beyond the end given: the run ends at the end.
  EXPECT_EQ(skip_plain_text(at, at + 20), at + 20);
}

}  // namespace
}  // namespace pelbrook
