#pragma once
// Where a store named by the page lives: a relative path inside the data
// folder. Absolute paths and steps up to a parent folder are refused, so no
// store reaches outside it.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace pelbrook {

std::expected<std::filesystem::path, std::string> resolve_store_path(const std::filesystem::path& data_dir,
                                                                     std::string_view requested);

}  // namespace pelbrook
