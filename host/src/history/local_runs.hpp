#pragma once
// The scan of the `runs` folder: the run folders that belong to the page's run
// ids, in the order of the directory listing.
#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/scan_cache.hpp"
#include "platform/unique_fd.hpp"

namespace pelbrook {

inline constexpr std::string_view kHistoryRootNotRegular = "Local history root is not a regular directory";

struct LocalRunDir {
  std::string name;
  std::optional<std::string> server_run_id;
};

struct LocalRunScan {
  UniqueFd folder;  // the `runs` folder as scanned; run folders open inside it
  RunScanCache::Runs runs = std::make_shared<const std::vector<LocalRunDir>>();
};

// No ids, or no `runs` folder at all, is an empty scan. A `runs` that is a
// link or not a directory, or a listing that fails, is an error text. The
// folder is listed again only when `cache` holds no scan of it as it stands
// with the same ids.
std::expected<LocalRunScan, std::string> list_local_runs(
    const std::filesystem::path& runs_root, const std::vector<std::string>& ids,
    RunScanCache& cache = listing_scan_cache(),
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace pelbrook
