#include "history/list_runs.hpp"

#include "cloud/cloud_runs.hpp"
#include "history/local_runs.hpp"
#include "history/run_records.hpp"

namespace pelbrook {

std::expected<std::vector<RunSummary>, std::string> list_runs_in(const std::filesystem::path& data_dir,
                                                                 const RunListQuery& query) {
  std::vector<RunSummary> runs;
  if (!query.operator_user_id || !query.candidate_user_id) return runs;
  const auto runs_root = data_dir / "runs";
  static const std::vector<std::string> kNoIds;
  auto local = list_local_runs(runs_root, query.local_run_ids ? *query.local_run_ids : kNoIds);
  if (!local) return std::unexpected(std::move(local.error()));
  for (LocalRunDir& run : local->runs) {
    runs.push_back(local_run_summary(local->folder.get(), runs_root, std::move(run)));
  }
  const auto cloud_root = data_dir / "cloud-runs";
  const std::string& owner = *query.operator_user_id;
  const std::string& candidate = *query.candidate_user_id;
  for (CloudRunDir& run : list_cloud_runs(cloud_root, owner, candidate)) {
    runs.push_back(cloud_run_summary(cloud_root, owner, candidate, std::move(run)));
  }
  sort_run_summaries(runs);
  return runs;
}

}  // namespace pelbrook
