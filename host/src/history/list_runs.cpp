/*
 * Builds one run list from the matched folders under "runs" and the candidate's folders under
 * "cloud-runs". Each source is scanned for folders first, then parallel_map turns these into
 * records on threads that share the open directory and the RecordCache. The joined list is sorted
 * last. A failed local scan fails the whole listing, while a cloud root that cannot be opened just
 * adds no runs.
 */
#include "history/list_runs.hpp"

#include <iterator>

#include "cloud/cloud_runs.hpp"
#include "history/cached_run_records.hpp"
#include "history/local_runs.hpp"
#include "history/parallel_map.hpp"
#include "platform/file_entry.hpp"

namespace pelbrook {
namespace {

std::vector<ListedRun> listed_cloud_runs(const std::filesystem::path& cloud_root, std::string_view owner,
                                         std::string_view candidate, RecordCache& cache) {
  std::vector<ListedRun> runs;
  auto kind = entry_kind(cloud_root);
  if (!kind || *kind != EntryKind::directory) return runs;
  auto root = open_dir_no_follow(cloud_root);
  if (!root) return runs;
  std::vector<CloudRunFolder> folders = cloud_run_folders(root->get(), owner, candidate);
  auto found = parallel_map<std::optional<ListedRun>>(folders, [&](CloudRunFolder folder) {
    return listed_cloud_run(root->get(), cloud_root, owner, candidate, folder, cache);
  });
  // Folders whose state did not fit the request left their slot empty and are dropped here, on one
  // thread.
  for (auto& run : found) {
    if (run) runs.push_back(std::move(*run));
  }
  return runs;
}

}  // namespace

std::expected<std::vector<ListedRun>, std::string> list_runs_in(const std::filesystem::path& data_dir,
                                                                const RunListQuery& query, RecordCache& cache) {
  std::vector<ListedRun> runs;
  if (!query.operator_user_id || !query.candidate_user_id) return runs;
  const auto runs_root = data_dir / "runs";
  static const std::vector<std::string> kNoIds;
  auto local = list_local_runs(runs_root, query.local_run_ids ? *query.local_run_ids : kNoIds);
  if (!local) return std::unexpected(std::move(local.error()));
  // `local` owns this descriptor, so it has to outlive the parallel_map call that uses it.
  const int runs_fd = local->folder.get();
  // The scanned list is const and may be shared with the scan cache, so its items are read in
  // place and not moved out.
  runs = parallel_map<ListedRun>(
      *local->runs, [&](const LocalRunDir& run) { return listed_local_run(runs_fd, runs_root, run, cache); });
  auto cloud = listed_cloud_runs(data_dir / "cloud-runs", *query.operator_user_id, *query.candidate_user_id, cache);
  runs.insert(runs.end(), std::make_move_iterator(cloud.begin()), std::make_move_iterator(cloud.end()));
  sort_listed_runs(runs);
  return runs;
}

}  // namespace pelbrook
