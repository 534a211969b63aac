#pragma once
// The run history of one candidate: the local run folders under `runs` that
// belong to the page's run ids, then the candidate's cloud runs under
// `cloud-runs`, newest first. Blocking; reads only, creates nothing.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "history/record_cache.hpp"
#include "history/run_summary.hpp"

namespace pelbrook {

struct RunListQuery {
  std::optional<std::string> operator_user_id;
  std::optional<std::string> candidate_user_id;
  std::optional<std::vector<std::string>> local_run_ids;
};

// `cache` holds the records of earlier listings (see record_cache.hpp).
std::expected<std::vector<ListedRun>, std::string> list_runs_in(const std::filesystem::path& data_dir,
                                                                const RunListQuery& query,
                                                                RecordCache& cache = listing_record_cache());

}  // namespace pelbrook
