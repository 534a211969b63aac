#pragma once
// The last scan of a `runs` folder, remembered with the folder's stamp and the
// ids it matched: the page lists the same ids again and again, and a folder
// whose stamp is as it was holds the same entries (adding, removing or
// renaming one moves its modification and status-change times). A scan is
// remembered only when the folder's stamp had settled before it was listed and
// was the same after; see digest_cache.hpp for the stamp's rules.
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "history/digest_cache.hpp"

namespace pelbrook {

struct LocalRunDir;

class RunScanCache {
 public:
  using Runs = std::shared_ptr<const std::vector<LocalRunDir>>;

  Runs find(const std::string& folder, const FileStamp& stamp, const std::vector<std::string>& ids) const;
  void remember(std::string folder, const FileStamp& stamp, std::vector<std::string> ids, Runs runs);

 private:
  mutable std::mutex mutex_;
  std::string folder_;
  FileStamp stamp_;
  std::vector<std::string> ids_;
  Runs runs_;
};

// The scans of this process's run listings.
RunScanCache& listing_scan_cache();

}  // namespace pelbrook
