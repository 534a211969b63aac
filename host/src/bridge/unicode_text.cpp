/*
 * Walks UTF-8 text from the front one character at a time: char_length gives the step, decode_at
 * the code point, and is_white_space judges it. Each step is at least one byte, so malformed text
 * cannot stall a loop. The trimming functions and first_chars return views into the caller's text,
 * which must outlive them, while split_white_space copies its words.
 */
#include "bridge/unicode_text.hpp"

#include <cstdint>

#include "platform/path_text.hpp"

namespace pelbrook {
namespace {

// The length of the character that starts at `at`; a byte that starts no
// valid sequence counts as a character of its own.
std::size_t char_length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  // The lead byte alone sets the length: 0x41 gives 1, 0xC2 gives 2, 0xE2 gives 3 and 0xF0 gives
  // 4.
  std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (lead >= 0x80 && lead < 0xC0) length = 1;
  // A sequence cut off by the end of the text counts as one byte, so decode_at never reads past
  // the end.
  return at + length <= text.size() ? length : 1;
}

char32_t decode_at(std::string_view text, std::size_t at, std::size_t length) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
  switch (length) {
    case 2:
      // For the bytes C2 A0 this is (0x02 << 6) | 0x20 = 0xA0, the no-break space.
      return (char32_t(byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
      return (char32_t(byte(0) & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    case 4:
      return (char32_t(byte(0) & 0x07) << 18) | (char32_t(byte(1) & 0x3F) << 12) | (char32_t(byte(2) & 0x3F) << 6) |
             (byte(3) & 0x3F);
    default:
      return byte(0);
  }
}

// The position just after the white space that starts at `at`.
std::size_t skip_space(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    const std::size_t length = char_length(text, at);
    if (!is_white_space(decode_at(text, at, length))) break;
    at += length;
  }
  return at;
}

}  // namespace

bool is_white_space(char32_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

bool is_valid_utf8(std::string_view text) { return is_utf8(text); }

std::string_view trim_start(std::string_view text) { return text.substr(skip_space(text, 0)); }

// Scans forward because characters are decoded from their lead byte. For " a b " the start is cut
// to "a b ", then `end` goes 1, 1, 3, 3, which leaves "a b"; text of white space alone gives an
// empty view.
std::string_view trim(std::string_view text) {
  text = trim_start(text);
  std::size_t end = 0;  // just after the last character that is not white space
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = char_length(text, at);
    if (!is_white_space(decode_at(text, at, length))) end = at + length;
    at += length;
  }
  return text.substr(0, end);
}

std::vector<std::string> split_white_space(std::string_view text) {
  std::vector<std::string> words;
  // Skipping white space here and after each word means that no empty word is ever stored.
  std::size_t at = skip_space(text, 0);
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size()) {
      const std::size_t length = char_length(text, end);
      if (is_white_space(decode_at(text, end, length))) break;
      end += length;
    }
    words.emplace_back(text.substr(at, end - at));
    at = skip_space(text, end);
  }
  return words;
}

std::string_view first_chars(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (; at < text.size() && count > 0; --count) at += char_length(text, at);
  return text.substr(0, at);
}

}  // namespace pelbrook
