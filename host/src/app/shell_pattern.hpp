#pragma once
// Which targets may leave the window for the user's default program: mail,
// telephone and web links, as "^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+"
// says, checked with plain prefix rules and GLib's URI parser (no regular
// expression, whose backtracking overflows the stack on a long link). Links
// are bounded in length and hold no white space or control characters, not
// even percent-encoded ones in mail and telephone links (a mail link with a
// line break can add header lines such as "Bcc:").
#include <cstddef>
#include <string_view>

namespace pelbrook {

inline constexpr std::size_t kMaxOutsideLinkBytes = 16 * 1024;

bool matches_shell_open_pattern(std::string_view target);

}  // namespace pelbrook
