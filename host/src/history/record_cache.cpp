#include "history/record_cache.hpp"

#include <fcntl.h>
#include <sys/stat.h>

namespace pelbrook {

PathStamps stamps_below(int dir_fd, std::string_view folder, std::span<const StampedPath> paths) {
  PathStamps stamps(paths.size());
  std::vector<bool> real_folder(paths.size(), false);
  std::string path;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const StampedPath& entry = paths[i];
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
  if (stamps.empty() || !stamps.front()) return false;
  for (const auto& stamp : stamps) {
    if (stamp && !stamp_settled(*stamp, now)) return false;
  }
  return true;
}

std::optional<CachedRecord> RecordCache::find(const std::string& key, const PathStamps& stamps) const {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(key);
  if (found == entries_.end() || found->second.stamps != stamps) return std::nullopt;
  return found->second.record;
}

void RecordCache::remember(const std::string& key, PathStamps stamps, CachedRecord record) {
  const std::size_t size = record.head ? record.head->size() : 0;
  if (size > max_bytes_ / 10) return;
  std::lock_guard lock(mutex_);
  if (auto old = entries_.find(key); old != entries_.end()) {
    bytes_ -= old->second.record.head ? old->second.record.head->size() : 0;
    entries_.erase(old);
  }
  if (entries_.size() >= max_records_ || bytes_ + size > max_bytes_) {
    entries_.clear();
    bytes_ = 0;
  }
  bytes_ += size;
  entries_.emplace(key, Entry{std::move(stamps), std::move(record)});
}

std::size_t RecordCache::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

RecordCache& listing_record_cache() {
  static RecordCache cache;
  return cache;
}

}  // namespace pelbrook
