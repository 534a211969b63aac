#pragma once
// Run records already written, remembered with the stamps of the paths they
// were built from, so that a listing of unchanged run folders costs a few
// metadata look-ups a run instead of opening, reading and parsing its files.
//
// A record serves only while every stamp is as it was. A file's own stamp
// covers its content (see digest_cache.hpp); a folder's stamp covers which
// names stand in it, since adding, removing or renaming an entry moves the
// folder's modification and status-change times. So a file that only needs to
// exist is covered by its folder's stamp, while a file that is read is stamped
// itself. A record is remembered only when every stamp was settled before it
// was built and the same stamps are found again after it.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "history/digest_cache.hpp"

namespace pelbrook {

// One path a record depends on, below a run folder: "" is the folder itself.
// `parent` is the index of the entry naming the folder it stands in.
struct StampedPath {
  std::string_view relative;
  std::size_t parent = 0;
};

// What stood at each path, none where nothing did. A path is looked up only
// when its parent was a real folder; no link is followed at the path itself.
using PathStamps = std::vector<std::optional<FileStamp>>;

PathStamps stamps_below(int dir_fd, std::string_view folder, std::span<const StampedPath> paths);
// Every stamp present is settled, and the folder itself (the first) is there.
bool stamps_settled(const PathStamps& stamps, std::chrono::system_clock::time_point now);

struct CachedRecord {
  std::int64_t mtime_ms = 0;
  std::shared_ptr<const std::string> head;  // the written record up to its last member
};

// Safe to share between threads: a listing looks records up from several
// threads at once, so the records are spread over `shards` parts by key, each
// with its own lock and its share of the limits. When a new record would pass
// either limit of its part, the part empties first; a record longer than a
// tenth of a part's byte limit is never kept.
class RecordCache {
 public:
  explicit RecordCache(std::size_t max_records = 65'536, std::size_t max_bytes = 64u << 20, std::size_t shards = 64);

  std::optional<CachedRecord> find(const std::string& key, const PathStamps& stamps) const;
  void remember(const std::string& key, PathStamps stamps, CachedRecord record);
  std::size_t size() const;

 private:
  struct Entry {
    PathStamps stamps;
    CachedRecord record;
  };
  struct Shard {
    mutable std::mutex mutex;
    std::unordered_map<std::string, Entry> entries;
    std::size_t bytes = 0;
  };
  Shard& shard_of(const std::string& key) const;

  std::size_t shard_count_;
  std::size_t max_records_;  // each, per part
  std::size_t max_bytes_;
  std::unique_ptr<Shard[]> shards_;
};

// The records of this process's run listings.
RecordCache& listing_record_cache();

}  // namespace pelbrook
