/*
 * Builds one sentence from what is left of a dead worker: its exit code and its kept stderr lines.
 * The code is formatted first, then a single line is picked by falling through ever weaker tests,
 * and whichever of the two exist are joined inside the brackets. Nothing is stored between calls.
 */
#include "bridge/exit_message.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "bridge/stderr_tail.hpp"
#include "bridge/unicode_text.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

// Codes below 256 stay decimal and larger ones become eight hex digits, so 1 gives "code 1" and
// 3221225477 gives "code 0xC0000005".
std::string code_part(std::uint32_t code) {
  if (code < 256) return concat("code ", code);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08X", code);
  return concat("code ", hex);
}

bool is_ascii_alnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "TypeError: x" and "TypeError [ERR_X]: x" name an error; "Uncaught TypeError: x" does not.
bool names_an_error(std::string_view line) {
  const std::string_view text = trim_start(line);
  if (text.starts_with('{')) return false;
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view name = text.substr(0, colon);
  if (const auto bracket = name.find(" ["); bracket != std::string_view::npos) name = name.substr(0, bracket);
  return name.size() >= 5 && name.ends_with("Error") && std::all_of(name.begin(), name.end(), is_ascii_alnum);
}

// Not Node's noise: the caret under a source excerpt, its version banner and
// its hint about trace options.
bool is_telling(std::string_view line) {
  const std::string_view text = trim(line);
  return !text.empty() && text != "^" && !text.starts_with("Node.js v") && !text.starts_with("(Use `node --trace-") &&
         !text.starts_with('{');
}

// Scans from the back, so the latest match wins. The view points into `lines`, which must stay
// unchanged while it is in use.
template <class Fits>
std::optional<std::string_view> newest_that(const std::deque<std::string>& lines, Fits fits) {
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (fits(*line)) return std::string_view(*line);
  }
  return std::nullopt;
}

// Each test covers the whole list before a weaker one is tried, so an old fatal line beats a newer
// line that just names an error.
std::optional<std::string_view> choose_line(const std::optional<std::string>& first_fatal,
                                            const std::deque<std::string>& lines) {
  if (first_fatal) return std::string_view(*first_fatal);
  if (auto line = newest_that(lines, looks_fatal)) return line;
  if (auto line = newest_that(lines, names_an_error)) return line;
  return newest_that(lines, is_telling);
}

}  // namespace

std::string describe_bridge_exit(std::optional<std::uint32_t> exit_code, const std::optional<std::string>& first_fatal,
                                 const std::deque<std::string>& lines) {
  std::vector<std::string> parts;
  if (exit_code) parts.push_back(code_part(*exit_code));
  if (auto line = choose_line(first_fatal, lines)) parts.emplace_back(first_chars(trim(*line), kExitDetailMaxChars));
  // With neither part there are no brackets; code 1 and "TypeError: x" give "bridge exited (code
  // 1: TypeError: x); the next request restarts it".
  if (parts.empty()) return "bridge exited; the next request restarts it";
  std::string joined = parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) joined += ": " + parts[i];
  return concat("bridge exited (", joined, "); the next request restarts it");
}

}  // namespace pelbrook
