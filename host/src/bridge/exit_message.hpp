#pragma once
// The text that every request still waiting on a dead worker fails with. It
// always begins "bridge exited" (the page looks for those words) and says why
// when the exit code or a telling stderr line is known.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace pelbrook {

inline constexpr std::size_t kExitDetailMaxChars = 160;

std::string describe_bridge_exit(std::optional<std::uint32_t> exit_code, const std::optional<std::string>& first_fatal,
                                 const std::deque<std::string>& lines);

}  // namespace pelbrook
