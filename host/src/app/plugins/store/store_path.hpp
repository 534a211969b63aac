#pragma once
// Where a store named by the page lives. Store files are plain names ending in
// ".json" ("settings.json"), directly in the data folder or in its "stores"
// folder; anything else (other files of the data folder such as the instance
// lock or a run's documents, folders, absolute paths, parent steps) is refused,
// so a store never reads, moves aside or overwrites a file it did not write.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace pelbrook {

inline constexpr std::string_view kStoreFolder = "stores";

std::expected<std::filesystem::path, std::string> resolve_store_path(const std::filesystem::path& data_dir,
                                                                     std::string_view requested);

}  // namespace pelbrook
