#include "platform/folders.hpp"

#include <cstdlib>
#include <system_error>

namespace pelbrook {
namespace {

// An XDG base folder: the variable when it holds an absolute path (relative
// values are to be ignored), else $HOME joined with the fallback.
std::expected<std::filesystem::path, std::string> xdg_base(const char* variable, const char* home_fallback) {
  if (const char* value = std::getenv(variable); value && value[0] == '/') return std::filesystem::path(value);
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    return std::filesystem::path(home) / home_fallback;
  }
  return std::unexpected(std::string(kUnknownPath));
}

}  // namespace

std::expected<std::filesystem::path, std::string> resolve_app_data_dir(std::string_view identifier) {
  auto base = xdg_base("XDG_DATA_HOME", ".local/share");
  if (!base) return base;
  return *base / identifier;
}

std::expected<std::filesystem::path, std::string> resolve_app_log_dir(std::string_view identifier) {
  auto base = xdg_base("XDG_STATE_HOME", ".local/state");
  if (!base) return base;
  return *base / identifier / "logs";
}

std::optional<std::filesystem::path> executable_dir() {
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !self.is_absolute()) return std::nullopt;
  return self.parent_path();
}

std::filesystem::path temp_dir() {
  if (const char* value = std::getenv("TMPDIR"); value && value[0] != '\0') return value;
  return "/tmp";
}

}  // namespace pelbrook
