/*
 * Checks when list_local_runs may hand out a remembered folder listing instead of reading the
 * folder again. The result is compared as a pointer: the same one means it came from the cache,
 * another one means a new scan. Reuse needs the same ids, an unchanged folder and a last change
 * that lies far enough back.
 */
#include "history/scan_cache.hpp"

#include <gtest/gtest.h>

#include "../cloud/data_folder.hpp"
#include "history/local_runs.hpp"

namespace pelbrook {
namespace {

using testing::DataFolder;
using testing::set_mtime;
namespace fs = std::filesystem;

constexpr time_t kOld = 1'700'000'000;
// An hour ahead, so that folders created during the test already count as settled.
const auto kLater = std::chrono::system_clock::now() + std::chrono::hours(1);

class RunScanCaching : public DataFolder {
 protected:
  fs::path runs() const { return data() / "runs"; }
  // Adding an entry updates the time of runs(), so it is set back afterwards. The scan must notice
  // the new entry by other means than that time.
  void add_run(const std::string& name) {
    fs::create_directories(runs() / name);
    set_mtime(runs(), kOld);  // a foreign edit that hides itself
  }
  RunScanCache::Runs scan(const std::vector<std::string>& ids, std::chrono::system_clock::time_point now = kLater) {
    auto scanned = list_local_runs(runs(), ids, cache_, now);
    EXPECT_TRUE(scanned) << scanned.error();
    return scanned ? scanned->runs : nullptr;
  }
  // Sorts the names because a directory has no fixed reading order.
  static std::vector<std::string> names(const RunScanCache::Runs& runs) {
    std::vector<std::string> out;
    for (const LocalRunDir& run : *runs) out.push_back(run.name);
    std::sort(out.begin(), out.end());
    return out;
  }
  RunScanCache cache_;
};

TEST_F(RunScanCaching, TheSameIdsOverAnUnchangedFolderAreServedAndAnyNewEntryIsSeen) {
  const std::vector<std::string> ids = {"apply_a", "apply_b", "apply_c"};
  add_run("apply_a");
  const auto first = scan(ids);
  EXPECT_EQ(names(first), std::vector<std::string>{"apply_a"});
  EXPECT_EQ(scan(ids), first) << "served from the cache";

  add_run("apply_b");
  EXPECT_EQ(names(scan(ids)), (std::vector<std::string>{"apply_a", "apply_b"}));
  // A rename leaves the number of entries the same, so counting them would not reveal it.
  fs::rename(runs() / "apply_a", runs() / "apply_c");
  set_mtime(runs(), kOld);
  EXPECT_EQ(names(scan(ids)), (std::vector<std::string>{"apply_b", "apply_c"}));
  EXPECT_EQ(names(scan({"apply_b"})), std::vector<std::string>{"apply_b"}) << "other ids, another scan";
}

TEST_F(RunScanCaching, AFolderChangedWithinTheSettleTimeIsListedEveryTime) {
  add_run("apply_a");
  const auto now = std::chrono::system_clock::now();
  const auto first = scan({"apply_a"}, now);
  // The ids, time and folder are the same for both calls, so only the recent change can force the
  // second scan. Holding first keeps its address from being reused.
  EXPECT_NE(scan({"apply_a"}, now), first);
}

}  // namespace
}  // namespace pelbrook
