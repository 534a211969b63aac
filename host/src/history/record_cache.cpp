/*
 * Stamps the paths a run record depends on, and keeps finished records that are served only while
 * those stamps compare equal. The cache is split into shards by the hash of the key, each with its
 * own mutex, entries and byte count, so threads busy with different folders seldom wait for each
 * other. Limits are divided among the shards and enforced in each one separately.
 */
#include "history/record_cache.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

namespace pelbrook {

PathStamps stamps_below(int dir_fd, std::string_view folder, std::span<const StampedPath> paths) {
  PathStamps stamps(paths.size());
  std::vector<bool> real_folder(paths.size(), false);
  std::string path;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const StampedPath& entry = paths[i];
    // A parent must stand earlier in `paths`, as its flag is read here. AT_SYMLINK_NOFOLLOW covers
    // only the last component, so this check keeps a path from being stamped through a linked
    // folder.
    if (i > 0 && !real_folder[entry.parent]) continue;
    path.assign(folder);
    if (!entry.relative.empty()) path.append("/").append(entry.relative);
    struct stat info;
    if (::fstatat(dir_fd, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    stamps[i] = file_stamp_of(info);
    real_folder[i] = S_ISDIR(info.st_mode);
  }
  return stamps;
}

bool stamps_settled(const PathStamps& stamps, std::chrono::system_clock::time_point now) {
  // Without a stamp for the first path there is nothing to vouch for the record. Other paths may
  // be missing, since their absence is compared as well.
  if (stamps.empty() || !stamps.front()) return false;
  for (const auto& stamp : stamps) {
    if (stamp && !stamp_settled(*stamp, now)) return false;
  }
  return true;
}

// The limits are computed from shard_count_, so it has to be initialised before them. With 1000
// records and 16 shards, each shard holds 62.
RecordCache::RecordCache(std::size_t max_records, std::size_t max_bytes, std::size_t shards)
    : shard_count_(std::max<std::size_t>(1, shards)),
      max_records_(std::max<std::size_t>(1, max_records / shard_count_)),
      max_bytes_(max_bytes / shard_count_),
      shards_(std::make_unique<Shard[]>(shard_count_)) {}

RecordCache::Shard& RecordCache::shard_of(const std::string& key) const {
  return shards_[std::hash<std::string>{}(key) % shard_count_];
}

std::optional<CachedRecord> RecordCache::find(const std::string& key, const PathStamps& stamps) const {
  Shard& shard = shard_of(key);
  std::lock_guard lock(shard.mutex);
  auto found = shard.entries.find(key);
  if (found == shard.entries.end() || found->second.stamps != stamps) return std::nullopt;
  return found->second.record;
}

void RecordCache::remember(const std::string& key, PathStamps stamps, CachedRecord record) {
  const std::size_t size = record.head ? record.head->size() : 0;
  // A large record would soon force the shard to be cleared: with a shard limit of 1000 bytes, a
  // head of 100 is kept and one of 101 is not.
  if (size > max_bytes_ / 10) return;
  Shard& shard = shard_of(key);
  std::lock_guard lock(shard.mutex);
  // The old record is taken out first, so that its bytes and its place do not count against its
  // replacement.
  if (auto old = shard.entries.find(key); old != shard.entries.end()) {
    shard.bytes -= old->second.record.head ? old->second.record.head->size() : 0;
    shard.entries.erase(old);
  }
  // Making room empties this shard only, and its byte count must go back to zero with it.
  if (shard.entries.size() >= max_records_ || shard.bytes + size > max_bytes_) {
    shard.entries.clear();
    shard.bytes = 0;
  }
  shard.bytes += size;
  shard.entries.emplace(key, Entry{std::move(stamps), std::move(record)});
}

std::size_t RecordCache::size() const {
  std::size_t total = 0;
  for (std::size_t i = 0; i < shard_count_; ++i) {
    // Shards are locked one after another, so the total may mix moments while other threads add
    // records.
    std::lock_guard lock(shards_[i].mutex);
    total += shards_[i].entries.size();
  }
  return total;
}

RecordCache& listing_record_cache() {
  static RecordCache cache;
  return cache;
}

}  // namespace pelbrook
