#pragma once
// The records of run_records.hpp for a listing: served from a RecordCache
// while every path a record was built from is as it was, built afresh and
// remembered otherwise.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

#include "cloud/cloud_runs.hpp"
#include "history/local_runs.hpp"
#include "history/record_cache.hpp"
#include "history/run_summary.hpp"

namespace pelbrook {

ListedRun listed_local_run(int runs_fd, const std::filesystem::path& runs_root, const LocalRunDir& run,
                           RecordCache& cache,
                           std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// None when the folder's state does not name this operator, candidate and run.
std::optional<ListedRun> listed_cloud_run(int root_fd, const std::filesystem::path& cloud_root, std::string_view owner,
                                          std::string_view candidate, const CloudRunFolder& folder, RecordCache& cache,
                                          std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace pelbrook
