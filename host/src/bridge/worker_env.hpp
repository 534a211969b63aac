#pragma once
// The operating system's rules for the worker's environment, kept in one
// place: how PATH lists folders, how variable names compare, and how much
// memory the machine has.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelbrook {

struct EnvPair {
  std::string name;
  std::string value;
};

// Linux separates PATH entries with ':' and tells variable names apart by case.
inline constexpr char kPathListSeparator = ':';
inline bool same_env_name(std::string_view a, std::string_view b) { return a == b; }

// The worker's PATH: `folder` first, then the host's PATH when it has a usable one.
std::string prepend_to_path(const std::filesystem::path& folder, const std::optional<std::string>& host_path);

// "NAME=value" entries: the inherited ones, each replaced by an addition of the
// same name, then the additions in their order.
std::vector<std::string> worker_environment(const char* const* inherited, const std::vector<EnvPair>& additions);

// Total physical memory in bytes, or none when the system does not say.
std::optional<std::uint64_t> total_physical_memory();

}  // namespace pelbrook
