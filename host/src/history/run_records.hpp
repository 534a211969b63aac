#pragma once
// One RunSummary from a run folder on disk. Every file is read without
// following a link, so nothing outside `runs` and `cloud-runs` is ever read;
// a missing or damaged file only leaves its field null.
#include <filesystem>
#include <string_view>

#include "cloud/cloud_runs.hpp"
#include "history/local_runs.hpp"
#include "history/run_summary.hpp"

namespace pelbrook {

RunSummary local_run_summary(int runs_fd, const std::filesystem::path& runs_root, LocalRunDir run);

// The PDFs are offered only when cloud-state.json lists them with a digest
// and the stored file still has it.
RunSummary cloud_run_summary(const std::filesystem::path& cloud_root, std::string_view owner,
                             std::string_view candidate, CloudRunDir run);

}  // namespace pelbrook
