#pragma once
// Where the program keeps its per-user files, resolved from the environment on
// every call (nothing cached, nothing created): the data folder under
// $XDG_DATA_HOME (else ~/.local/share) and the log folder under
// $XDG_STATE_HOME (else ~/.local/state), each followed by the identifier.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pelbrook {

inline constexpr std::string_view kUnknownPath = "unknown path";

std::expected<std::filesystem::path, std::string> resolve_app_data_dir(std::string_view identifier);
std::expected<std::filesystem::path, std::string> resolve_app_log_dir(std::string_view identifier);
// The folder that holds the running executable; none when the system does not
// tell (never the working folder in its place).
std::optional<std::filesystem::path> executable_dir();
// $TMPDIR, else /tmp.
std::filesystem::path temp_dir();

}  // namespace pelbrook
