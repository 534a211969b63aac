#include "history/cached_run_records.hpp"

#include <array>
#include <utility>

#include "history/run_records.hpp"

namespace pelbrook {
namespace {

// What a local record reads (result.json, the job description), and the
// folders whose entries tell whether each document stands there.
constexpr std::array<StampedPath, 5> kLocalPaths{{
    {"", 0},
    {"result.json", 0},
    {"resume-tailoring", 0},
    {"resume-tailoring/job-description.json", 2},
    {"cover-letter-tailoring", 0},
}};

// A cloud record reads its state too, and the documents' content is what
// their digests prove, so each document is stamped itself.
constexpr std::array<StampedPath, 8> kCloudPaths{{
    {"", 0},
    {"cloud-state.json", 0},
    {"result.json", 0},
    {"resume-tailoring", 0},
    {"resume-tailoring/job-description.json", 3},
    {"resume-tailoring/tailored-resume.pdf", 3},
    {"cover-letter-tailoring", 0},
    {"cover-letter-tailoring/cover-letter.pdf", 6},
}};

std::string cache_key(const std::filesystem::path& root, std::string_view name) {
  std::string key = root.native();
  key += '/';
  key += name;
  return key;
}

// Stamps taken before the record was built; it is remembered only when they
// had settled and nothing moved while it was built.
void remember_if_unchanged(RecordCache& cache, const std::string& key, int dir_fd, std::string_view name,
                           std::span<const StampedPath> paths, PathStamps before, const ListedRun& built,
                           std::chrono::system_clock::time_point now) {
  if (!stamps_settled(before, now) || stamps_below(dir_fd, name, paths) != before) return;
  cache.remember(key, std::move(before), CachedRecord{built.mtime_ms, built.head});
}

}  // namespace

ListedRun listed_local_run(int runs_fd, const std::filesystem::path& runs_root, const LocalRunDir& run,
                           RecordCache& cache, std::chrono::system_clock::time_point now) {
  const std::string key = cache_key(runs_root, run.name);
  PathStamps stamps = stamps_below(runs_fd, run.name, kLocalPaths);
  if (auto cached = cache.find(key, stamps)) return {cached->mtime_ms, std::move(cached->head), run.server_run_id};
  ListedRun built = listed_run(local_run_summary(runs_fd, runs_root, run));
  remember_if_unchanged(cache, key, runs_fd, run.name, kLocalPaths, std::move(stamps), built, now);
  return built;
}

std::optional<ListedRun> listed_cloud_run(int root_fd, const std::filesystem::path& cloud_root, std::string_view owner,
                                          std::string_view candidate, const CloudRunFolder& folder, RecordCache& cache,
                                          std::chrono::system_clock::time_point now) {
  const std::string key = cache_key(cloud_root, folder.name);
  PathStamps stamps = stamps_below(root_fd, folder.name, kCloudPaths);
  if (auto cached = cache.find(key, stamps)) return ListedRun{cached->mtime_ms, std::move(cached->head), folder.run_id};
  auto state = read_cloud_run(root_fd, cloud_root, folder, owner, candidate);
  if (!state) return std::nullopt;
  ListedRun built = listed_run(cloud_run_summary(cloud_root, owner, candidate, std::move(*state)));
  remember_if_unchanged(cache, key, root_fd, folder.name, kCloudPaths, std::move(stamps), built, now);
  return built;
}

}  // namespace pelbrook
