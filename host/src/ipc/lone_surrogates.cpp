#include "ipc/lone_surrogates.hpp"

#include <cstring>

namespace pelbrook {
namespace {

constexpr std::string_view kReplacement = "\\uFFFD";

// The code unit of a `\uXXXX` escape starting at `at`, if it is one.
std::optional<unsigned> escaped_unit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  unsigned unit = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return std::nullopt;
    unit = unit * 16 + digit;
  }
  return unit;
}

bool is_high(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::optional<std::string> replace_lone_surrogate_escapes(std::string_view text) {
  std::optional<std::string> out;
  // A backslash outside a string makes the text invalid whatever follows, so
  // escapes can be walked without tracking strings: each one is skipped
  // whole, which keeps `\\u` from being read as an escape.
  const char* const begin = text.data();
  std::size_t at = 0;
  while (at < text.size()) {
    const void* found = std::memchr(begin + at, '\\', text.size() - at);
    if (!found) break;
    at = static_cast<std::size_t>(static_cast<const char*>(found) - begin);
    const auto unit = escaped_unit(text, at);
    if (!unit) {
      at += 2;
      continue;
    }
    if (is_high(*unit)) {
      const auto next = escaped_unit(text, at + 6);
      if (next && is_low(*next)) {
        at += 12;
        continue;
      }
    } else if (!is_low(*unit)) {
      at += 6;
      continue;
    }
    if (!out) out.emplace(text);
    out->replace(at, kReplacement.size(), kReplacement);
    at += 6;
  }
  return out;
}

}  // namespace pelbrook
