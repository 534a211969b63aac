/*
 * Makes worker output fit for logs: secrets are redacted first, then control characters are
 * replaced, and the result is cut to a byte limit. Redaction walks the text once, trying at each
 * word start a bearer token and then a key with a value. Both matchers return the end of their
 * match, with 0 for none, which no real match can give.
 */
#include "bridge/log_text.hpp"

#include <array>
#include <cctype>

namespace pelbrook {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::array<std::string_view, 13> kSecretKeys = {
    "api_key",       "api-key",      "apikey",   "access_token", "access-token",  "accesstoken", "refresh_token",
    "refresh-token", "refreshtoken", "password", "secret",       "client_secret", "private_key"};

bool is_word(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }
bool is_token(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("._~+/=-").find(c) != std::string_view::npos;
}

bool starts_with_nocase(std::string_view text, std::size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    // Only the text is lowered, so `word` must be given in lower case.
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != word[i]) return false;
  }
  return true;
}

// The end of a "Bearer <token>" that starts at `at`, or 0.
std::size_t bearer_end(std::string_view text, std::size_t at) {
  if (!starts_with_nocase(text, at, "bearer")) return 0;
  std::size_t i = at + 6;
  const std::size_t spaces = i;
  while (i < text.size() && is_space(text[i])) ++i;
  if (i == spaces) return 0;
  const std::size_t token = i;
  while (i < text.size() && is_token(text[i])) ++i;
  return i > token ? i : 0;
}

// The end of "<key> = <value>" that starts at `at` and the key's length, or 0.
std::size_t secret_end(std::string_view text, std::size_t at, std::size_t& key_length) {
  for (std::string_view key : kSecretKeys) {
    if (!starts_with_nocase(text, at, key)) continue;
    std::size_t i = at + key.size();
    // The key must end here: in "secrets=1" an "s" follows "secret", so that key does not match.
    if (i < text.size() && is_word(text[i])) continue;
    while (i < text.size() && is_space(text[i])) ++i;
    if (i == text.size() || (text[i] != '=' && text[i] != ':')) continue;
    ++i;
    while (i < text.size() && is_space(text[i])) ++i;
    // The value ends before a blank, comma or semicolon: "password = abc, x" gives 14, and the
    // comma stays in the output.
    const std::size_t value = i;
    while (i < text.size() && !is_space(text[i]) && text[i] != ',' && text[i] != ';') ++i;
    if (i == value) continue;
    key_length = key.size();
    return i;
  }
  return 0;
}

}  // namespace

std::string redact_secrets(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const bool word_start = at == 0 || !is_word(text[at - 1]);
    if (word_start) {
      if (const std::size_t end = bearer_end(text, at)) {
        out.append(text.substr(at, 6)).append(" ").append(kRedacted);
        at = end;
        continue;
      }
      std::size_t key_length = 0;
      if (const std::size_t end = secret_end(text, at, key_length)) {
        out.append(text.substr(at, key_length)).append("=").append(kRedacted);
        at = end;
        continue;
      }
    }
    out += text[at++];
  }
  return out;
}

std::string replace_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      out.append(kReplacement);
    } else if (byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
      out.append(kReplacement);  // U+0080 to U+009F
      // Both bytes belong to one character, so they give one replacement.
      ++at;
    } else {
      out += text[at];
    }
  }
  return out;
}

std::string log_safe(std::string_view line, std::size_t max_bytes) {
  // Redaction must see the text first: it takes a carriage return or vertical tab as a blank,
  // which the replacement would turn into U+FFFD. The size is checked last because a replaced
  // control byte grows to three bytes.
  std::string out = replace_controls(redact_secrets(line));
  if (out.size() <= max_bytes) return out;
  // `out[cut]` is the first byte left out; while it continues a character, the cut moves back to
  // that character's lead byte. With a limit of 4, "abc€" is cut to 3 bytes. The ellipsis adds
  // three bytes after that.
  std::size_t cut = max_bytes;
  while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
  out.resize(cut);
  out += "\xE2\x80\xA6";
  return out;
}

}  // namespace pelbrook
