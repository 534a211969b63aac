#include "history/list_runs.hpp"

#include <iterator>

#include "cloud/cloud_runs.hpp"
#include "history/local_runs.hpp"
#include "history/parallel_map.hpp"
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
  const int runs_fd = local->folder.get();
  runs = parallel_map<RunSummary>(
      local->runs, [&](LocalRunDir run) { return local_run_summary(runs_fd, runs_root, std::move(run)); });
  const auto cloud_root = data_dir / "cloud-runs";
  const std::string& owner = *query.operator_user_id;
  const std::string& candidate = *query.candidate_user_id;
  std::vector<CloudRunDir> cloud = list_cloud_runs(cloud_root, owner, candidate);
  auto cloud_runs = parallel_map<RunSummary>(
      cloud, [&](CloudRunDir run) { return cloud_run_summary(cloud_root, owner, candidate, std::move(run)); });
  runs.insert(runs.end(), std::make_move_iterator(cloud_runs.begin()), std::make_move_iterator(cloud_runs.end()));
  sort_run_summaries(runs);
  return runs;
}

}  // namespace pelbrook
