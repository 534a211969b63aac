/*
 * Keeps file digests by path and gives one out only while the file's stamp equals the one stored
 * with it. One mutex guards the map, and find returns a copy, so a caller holds nothing that a
 * later clear could destroy.
 */
#include "history/digest_cache.hpp"

namespace pelbrook {
namespace {

std::int64_t nanoseconds_of(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

FileStamp file_stamp_of(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::int64_t>(info.st_size), nanoseconds_of(info.st_mtim), nanoseconds_of(info.st_ctim)};
}

// With `now` at 100 s the limit is 98 s: a time of 98 s passes and 98.5 s does not. A time ahead
// of the clock is not settled either.
bool stamp_settled(const FileStamp& stamp, std::chrono::system_clock::time_point now) {
  const auto now_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
  const auto limit = now_ns - std::chrono::nanoseconds(kStampSettle).count();
  return stamp.mtime_ns <= limit && stamp.ctime_ns <= limit;
}

std::optional<FileDigest> DigestCache::find(const std::string& path, const FileStamp& stamp) const {
  std::lock_guard lock(mutex_);
  auto found = entries_.find(path);
  if (found == entries_.end() || !(found->second.stamp == stamp)) return std::nullopt;
  return found->second.digest;
}

void DigestCache::remember(const std::string& path, const FileStamp& stamp, FileDigest digest) {
  std::lock_guard lock(mutex_);
  // Replacing a known path does not grow the map, so it needs no room made.
  if (entries_.size() >= capacity_ && !entries_.contains(path)) entries_.clear();
  entries_.insert_or_assign(path, Entry{stamp, std::move(digest)});
}

std::size_t DigestCache::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

DigestCache& listing_digest_cache() {
  static DigestCache cache;
  return cache;
}

}  // namespace pelbrook
