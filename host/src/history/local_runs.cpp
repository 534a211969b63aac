/*
 * Finds the directories in the runs folder whose names RunIdMatcher accepts, or takes that list
 * from the scan cache. The folder is opened and stamped before the cache is asked, so a hit also
 * gives the caller an open descriptor to work below. On a miss the folder is walked once, and the
 * list is remembered only if the folder's stamp had settled and is the same after the walk.
 */
#include "history/local_runs.hpp"

#include <sys/stat.h>

#include "history/local_run_ids.hpp"
#include "platform/dir_listing.hpp"
#include "platform/file_entry.hpp"
#include "platform/os_error.hpp"

namespace pelbrook {

namespace {

std::optional<FileStamp> folder_stamp(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return file_stamp_of(info);
}

}  // namespace

std::expected<LocalRunScan, std::string> list_local_runs(const std::filesystem::path& runs_root,
                                                         const std::vector<std::string>& ids, RunScanCache& cache,
                                                         std::chrono::system_clock::time_point now) {
  LocalRunScan scan;
  if (ids.empty()) return scan;
  struct stat followed;
  if (::stat(runs_root.c_str(), &followed) != 0) return scan;  // no runs folder (or a dangling link): no local runs
  auto kind = entry_kind(runs_root);
  if (!kind) return std::unexpected(os_error_text(kind.error()));
  if (*kind != EntryKind::directory) return std::unexpected(std::string(kHistoryRootNotRegular));
  auto folder = open_dir_no_follow(runs_root);
  if (!folder) {
    // The entry may be replaced between the kind check and the open, so a non-directory met here
    // gets the same text as above.
    if (folder.error() == std::errc::not_a_directory) return std::unexpected(std::string(kHistoryRootNotRegular));
    return std::unexpected(os_error_text(folder.error()));
  }
  scan.folder = std::move(*folder);
  const auto stamp = folder_stamp(scan.folder.get());
  if (stamp) {
    if (auto runs = cache.find(runs_root.native(), *stamp, ids)) {
      scan.runs = std::move(runs);
      return scan;
    }
  }

  const RunIdMatcher matcher(ids);
  std::vector<LocalRunDir> runs;
  std::error_code kind_error;
  const std::error_code listing_error = for_each_entry(scan.folder.get(), [&](const ListedEntry& entry) {
    // The callback returns nothing that could stop the walk, so entries after a failure are passed
    // over.
    if (kind_error) return;
    auto match = matcher.match(entry.name);
    if (!match) return;
    const std::string name(entry.name);
    // An entry may come without its kind, which then costs a lookup. Matching the name first
    // spares that for folders of other runs.
    auto entry_type = entry.kind ? FsResult<EntryKind>(*entry.kind) : entry_kind_at(scan.folder.get(), name.c_str());
    if (!entry_type) {
      kind_error = entry_type.error();
      return;
    }
    if (*entry_type == EntryKind::directory) runs.push_back({name, std::move(match->server_run_id)});
  });
  if (kind_error) return std::unexpected(os_error_text(kind_error));
  if (listing_error) return std::unexpected(os_error_text(listing_error));
  scan.runs = std::make_shared<const std::vector<LocalRunDir>>(std::move(runs));
  // Adding, removing or renaming an entry moves the folder's own times, so an equal stamp means
  // the list still holds. Changes inside a run folder do not show in it.
  if (stamp && stamp_settled(*stamp, now) && folder_stamp(scan.folder.get()) == stamp)
    cache.remember(runs_root.native(), *stamp, ids, scan.runs);
  return scan;
}

}  // namespace pelbrook
