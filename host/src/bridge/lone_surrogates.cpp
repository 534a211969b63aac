/*
 * Walks JSON text once, tracking whether it is inside a string, and rewrites surrogate escapes
 * that lack a partner. The text is copied only when the first one is found.
 */
#include "bridge/lone_surrogates.hpp"

#include <cstddef>

namespace pelbrook {
namespace {

// The code unit of a "\uXXXX" escape at `at`, or -1.
long unit_at(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  long unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

bool is_high(long unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::optional<std::string> mend_lone_surrogates(std::string_view text) {
  if (text.find("\\u") == std::string_view::npos) return std::nullopt;
  std::optional<std::string> mended;
  bool in_string = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (!in_string) {
      in_string = c == '"';
      continue;
    }
    if (c == '"') {
      in_string = false;
      continue;
    }
    if (c != '\\') continue;
    const long unit = unit_at(text, at);
    if (unit < 0) {
      // Stepping over the pair keeps an escaped quote from ending the string, and an escaped
      // backslash before "ud800" from looking like a surrogate escape.
      ++at;  // the escaped character, whatever it is
      continue;
    }
    // Past the end of the text `unit_at` gives -1, so a high surrogate at the very end counts as
    // lone.
    if (is_high(unit) && is_low(unit_at(text, at + 6))) {
      // With the loop's own step this passes the pair's 12 bytes.
      at += 11;
      continue;
    }
    if (is_high(unit) || is_low(unit)) {
      if (!mended) mended.emplace(text);
      // Six bytes replace six, so `at` means the same place in both texts.
      mended->replace(at, 6, "\\ufffd");
    }
    at += 5;
  }
  return mended;
}

}  // namespace pelbrook
