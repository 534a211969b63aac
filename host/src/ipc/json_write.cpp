#include "ipc/json_write.hpp"

#include <array>
#include <cstdint>

namespace pelbrook {
namespace {

// Bytes that go out as they are inside a string: printable ASCII but the quote and backslash.
constexpr std::array<bool, 256> kPlain = [] {
  std::array<bool, 256> plain{};
  for (int byte = 0x20; byte < 0x80; ++byte) plain[byte] = byte != '"' && byte != '\\';
  return plain;
}();

// The length of the valid UTF-8 sequence that starts at `at`, or 0.
std::size_t utf8_sequence(const unsigned char* at, const unsigned char* end) {
  const unsigned char lead = at[0];
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (static_cast<std::size_t>(end - at) < length || at[1] < low || at[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if ((at[i] & 0xC0) != 0x80) return 0;
  }
  return length;
}

// False when the text is not UTF-8; the caller then lets the library report it.
bool write_string(std::string& out, const std::string& text) {
  out.push_back('"');
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = at + text.size();
  while (at < end) {
    const auto* run = at;
    while (at < end && kPlain[*at]) ++at;
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(at - run));
    if (at == end) break;
    const unsigned char byte = *at;
    if (byte >= 0x80) {
      const std::size_t length = utf8_sequence(at, end);
      if (length == 0) return false;
      out.append(reinterpret_cast<const char*>(at), length);
      at += length;
      continue;
    }
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\u00";
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0xF]);
      }
    }
    ++at;
  }
  out.push_back('"');
  return true;
}

bool write_value(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first) out.push_back(',');
        first = false;
        if (!write_string(out, key)) return false;
        out.push_back(':');
        if (!write_value(out, member)) return false;
      }
      out.push_back('}');
      return true;
    }
    case Json::value_t::array: {
      out.push_back('[');
      bool first = true;
      for (const Json& element : value) {
        if (!first) out.push_back(',');
        first = false;
        if (!write_value(out, element)) return false;
      }
      out.push_back(']');
      return true;
    }
    case Json::value_t::string:
      return write_string(out, value.get_ref<const std::string&>());
    default:  // numbers, booleans, null, byte strings: short, the library's own form
      out += value.dump();
      return true;
  }
}

}  // namespace

std::string write_json(const Json& value) {
  std::string out;
  if (write_value(out, value)) return out;
  return value.dump();  // not UTF-8: the library's strict dump throws its own error
}

}  // namespace pelbrook
