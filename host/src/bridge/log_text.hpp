#pragma once
// What of a worker's output the host writes out of itself (bridge.log, its own
// standard error, the stderr tail and the page's "bridge_log"): secrets
// redacted as the front end does for display, bearer tokens and key=value
// secrets, and control characters replaced, so that no NUL, escape sequence
// or stray line break reaches a terminal or a log reader.
#include <cstddef>
#include <string>
#include <string_view>

namespace pelbrook {

inline constexpr std::string_view kRedacted = "[REDACTED]";
// A worker's log line as written to the log, the tail and the page.
inline constexpr std::size_t kMaxLoggedLineBytes = 64 * 1024;

// "Bearer <token>" becomes "Bearer [REDACTED]"; "password=…", "api_key: …",
// "access_token=…" and their kin become "<key>=[REDACTED]".
std::string redact_secrets(std::string_view text);
// Every control character but the tab (C0, DEL and C1) becomes U+FFFD.
// `text` is valid UTF-8.
std::string replace_controls(std::string_view text);
// Both, and at most `max_bytes` bytes (cut at a character boundary, "…" added).
std::string log_safe(std::string_view line, std::size_t max_bytes);

}  // namespace pelbrook
