/*
 * Decides whether a link may go to an outside program, with the cheapest tests first: length and
 * forbidden bytes of the whole text, then a table of prefixes, then GLib's parser. The first
 * prefix that fits settles the answer, and a target that fits none is refused.
 */
#include "app/shell_pattern.hpp"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>

namespace pelbrook {
namespace {

bool is_word(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool is_space_or_control(char c) {
  // As a signed char, a UTF-8 byte such as 0xC3 would be negative and count as a control
  // character.
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte == 0x7F;
}

// "%00" to "%1F" and "%7F": a control character once decoded.
bool has_encoded_control(std::string_view text) {
  for (std::size_t at = text.find('%'); at != std::string_view::npos && at + 2 < text.size();
       at = text.find('%', at + 1)) {
    // One level of decoding is judged: "%0a" is refused, while "%250a" passes because its one "%"
    // is followed by "2".
    const char high = text[at + 1], low = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at + 2])));
    if (high == '0' || high == '1' || (high == '7' && low == 'F')) return true;
  }
  return false;
}

bool parses_with_host(const std::string& link, bool host_required) {
  std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(g_uri_parse(link.c_str(), G_URI_FLAGS_NONE, nullptr), g_uri_unref);
  if (!uri) return false;
  const char* host = g_uri_get_host(uri.get());
  return !host_required || (host && *host);
}

}  // namespace

bool matches_shell_open_pattern(std::string_view target) {
  if (target.size() > kMaxOutsideLinkBytes || std::any_of(target.begin(), target.end(), is_space_or_control)) {
    return false;
  }
  struct Rule {
    std::string_view prefix;
    bool web;
  };
  static constexpr std::array<Rule, 4> kRules = {
      {{"mailto:", false}, {"tel:", false}, {"https://", true}, {"http://", true}}};
  for (const Rule& rule : kRules) {
    if (!target.starts_with(rule.prefix)) continue;
    // A word character after the prefix, and at least one more character.
    const std::string_view rest = target.substr(rule.prefix.size());
    if (rest.size() < 2 || !is_word(rest[0])) return false;
    if (!rule.web && has_encoded_control(rest)) return false;
    return parses_with_host(std::string(target), rule.web);
  }
  return false;
}

}  // namespace pelbrook
