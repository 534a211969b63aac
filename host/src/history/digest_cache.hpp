#pragma once
// Digests of files already read, remembered by where the file is and what its
// metadata says, so that a run listing hashes only files that are new or
// changed. An entry serves only a file whose device, inode, size, modification
// time and status-change time (each time to the nanosecond) are all as they
// were: writing a file moves its status-change time even when its
// modification time is set back afterwards, and a file put in its place has
// another inode or another status-change time.
#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace pelbrook {

struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t mtime_ns = 0;
  std::int64_t ctime_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp file_stamp_of(const struct stat& info);

// File systems take their times from a coarse clock, so a write in the same
// tick as the read before it may leave every field of the stamp unchanged. A
// stamp is trusted only once both of its times lie this long before `now`.
inline constexpr std::chrono::seconds kStampSettle{2};
bool stamp_settled(const FileStamp& stamp, std::chrono::system_clock::time_point now);

struct FileDigest {
  std::string sha256;  // lower-case hex
  bool png_signature = false;
};

// Safe to share between threads. When full, a new file empties it first.
class DigestCache {
 public:
  explicit DigestCache(std::size_t capacity = 65'536) : capacity_(capacity) {}

  std::optional<FileDigest> find(const std::string& path, const FileStamp& stamp) const;
  void remember(const std::string& path, const FileStamp& stamp, FileDigest digest);
  std::size_t size() const;

 private:
  struct Entry {
    FileStamp stamp;
    FileDigest digest;
  };
  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

// The cache of this process's run listings.
DigestCache& listing_digest_cache();

}  // namespace pelbrook
