/*
 * Holds a single scan behind one mutex: `remember` replaces it whole, and `find` hands out shared
 * ownership, so a listing can keep reading a scan that another thread has since replaced.
 */
#include "history/scan_cache.hpp"

#include "history/local_runs.hpp"

namespace pelbrook {

RunScanCache::Runs RunScanCache::find(const std::string& folder, const FileStamp& stamp,
                                      const std::vector<std::string>& ids) const {
  std::lock_guard lock(mutex_);
  // Ids are compared in order, so the same ids in another order miss.
  if (!runs_ || folder != folder_ || !(stamp == stamp_) || ids != ids_) return nullptr;
  return runs_;
}

void RunScanCache::remember(std::string folder, const FileStamp& stamp, std::vector<std::string> ids, Runs runs) {
  std::lock_guard lock(mutex_);
  folder_ = std::move(folder);
  stamp_ = stamp;
  ids_ = std::move(ids);
  runs_ = std::move(runs);
}

RunScanCache& listing_scan_cache() {
  static RunScanCache cache;
  return cache;
}

}  // namespace pelbrook
