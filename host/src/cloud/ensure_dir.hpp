#pragma once
// Makes sure the store's folders exist as real directories, never links, and
// hands back each one opened, so that the next level is created and opened
// inside the very folder that was checked.
#include <expected>
#include <filesystem>
#include <string>

#include "platform/unique_fd.hpp"

namespace pelbrook {

inline constexpr std::string_view kNotRegularDirectory = "Cloud asset directory is not a regular directory";

// The cloud root: created with any missing folders above it. The root itself
// must not be a link; the folders above it (the data folder and its parents)
// are followed like any other path the program uses.
std::expected<UniqueFd, std::string> ensure_cloud_root(const std::filesystem::path& root);
// One folder `name` inside the open folder `parent_fd`, created when missing.
std::expected<UniqueFd, std::string> ensure_dir_at(int parent_fd, const std::string& name);

}  // namespace pelbrook
