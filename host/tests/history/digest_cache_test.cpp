/*
 * Tests the cache that spares an artifact check from hashing a file again while its stamp is
 * unchanged. The fixture tests write a file into the run folder, set its modification time where
 * that matters, and ask for a verdict against the digest of some content. The clock is passed in,
 * so a file can count as settled or not without any waiting, and the size of the shared cache_
 * shows whether a digest was remembered. The last test drives DigestCache directly with made-up
 * stamps.
 */
#include "history/digest_cache.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>

#include "../cloud/data_folder.hpp"
#include "history/cached_artifact_check.hpp"

namespace pelbrook {
namespace {

using testing::DataFolder;
using testing::set_mtime;
using testing::write_file;
namespace fs = std::filesystem;

constexpr std::string_view kPdf = "resume-tailoring/tailored-resume.pdf";
const std::string kOriginal = "%PDF-1.7 the tailored resume, first version";
const std::string kChanged = "%PDF-1.7 the tailored resume, other version";  // same size
// Far enough ahead that every file of the test counts as settled.
const auto kLater = std::chrono::system_clock::now() + std::chrono::hours(1);

FileStamp stamp_at(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return file_stamp_of(info);
}

class CachedArtifactCheck : public DataFolder {
 protected:
  fs::path pdf() const { return run_folder() / kPdf; }
  ArtifactRequest expecting(std::string_view content) const { return request(std::string(kPdf), content); }
  bool verified(std::string_view expected, std::chrono::system_clock::time_point now = kLater) {
    return cloud_artifact_verified_cached(cloud_root(), expecting(expected), cache_, now);
  }
  // The original file, verified once so that its digest is remembered.
  void verify_original() {
    write_file(pdf(), kOriginal);
    set_mtime(pdf(), 1'700'000'000, 123'456'789);
    ASSERT_TRUE(verified(kOriginal));
    // Without an entry under the file's present stamp, the tests that follow could pass without
    // the cache having any part in it.
    ASSERT_TRUE(cache_.find(pdf().string(), stamp_at(pdf())));
  }
  DigestCache cache_;
};

TEST_F(CachedArtifactCheck, AnUnchangedFileIsServedFromTheCacheAndStillCheckedAgainstTheDigestAsked) {
  verify_original();
  EXPECT_EQ(cache_.size(), 1u);
  EXPECT_TRUE(verified(kOriginal));
  EXPECT_FALSE(verified(kChanged));  // another digest asked of the same remembered file
  EXPECT_EQ(cache_.size(), 1u);
}

TEST_F(CachedArtifactCheck, AChangedOrReplacedFileIsNeverPassedOnItsOldDigest) {
  struct Change {
    const char* what;
    std::function<void(const fs::path&)> apply;
    std::optional<std::string> now;  // the content that passes afterwards, if any
  };
  const std::vector<Change> changes = {
      {"rewritten in place, same size, modification time put back",
       [](const fs::path& file) {
         // Size and modification time end up as they were. The status-change time still moves,
         // because no call sets it back.
         write_file(file, kChanged);
         set_mtime(file, 1'700'000'000, 123'456'789);
       },
       kChanged},
      {"replaced by a renamed file of the same size and time",
       [](const fs::path& file) {
         // The rename puts another inode under the same name, with size and modification time
         // equal to the original's.
         const fs::path other = file.parent_path() / "incoming.part";
         write_file(other, kChanged);
         set_mtime(other, 1'700'000'000, 123'456'789);
         fs::rename(other, file);
       },
       kChanged},
      {"removed and written again with the same size and time",
       [](const fs::path& file) {
         fs::remove(file);
         write_file(file, kChanged);
         set_mtime(file, 1'700'000'000, 123'456'789);
       },
       kChanged},
      {"cut short", [](const fs::path& file) { fs::resize_file(file, 10); }, kOriginal.substr(0, 10)},
      {"replaced by a link to a copy of the original",
       [this](const fs::path& file) {
         // The link's target has exactly the content asked for, so the refusal has to come from
         // the name being a link.
         write_file(outside() / "copy.pdf", kOriginal);
         fs::remove(file);
         fs::create_symlink(outside() / "copy.pdf", file);
       },
       std::nullopt},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // The folder is new in each round but cache_ is not, so entries from earlier rounds are still
    // there when the original is verified again.
    fs::remove_all(run_folder());
    verify_original();
    change.apply(pdf());
    EXPECT_FALSE(verified(kOriginal));
    if (change.now) {
      EXPECT_TRUE(verified(*change.now));
    }
  }
}

TEST_F(CachedArtifactCheck, AFileWrittenBackToItsOldContentPassesAgain) {
  verify_original();
  // A refusal must not stick to the path: the verdict follows the content the file has now.
  write_file(pdf(), kChanged);
  EXPECT_FALSE(verified(kOriginal));
  write_file(pdf(), kOriginal);
  EXPECT_TRUE(verified(kOriginal));
}

TEST_F(CachedArtifactCheck, AFileTouchedWithinTheSettleTimeIsHashedEveryTime) {
  write_file(pdf(), kOriginal);
  // By the real clock the file was written a moment ago, so it passes by being hashed and nothing
  // is stored.
  EXPECT_TRUE(verified(kOriginal, std::chrono::system_clock::now()));
  EXPECT_EQ(cache_.size(), 0u);
  // Its modification time set back does not settle it: the status-change time is now.
  set_mtime(pdf(), 1'700'000'000);
  EXPECT_TRUE(verified(kOriginal, std::chrono::system_clock::now()));
  EXPECT_EQ(cache_.size(), 0u);
}

TEST_F(CachedArtifactCheck, ScreenshotsKeepThePngRuleWhenServedFromTheCache) {
  const std::string not_png = "not a png at all";
  // The digest is that of the file's real content, so only the PNG rule can refuse it.
  const auto screenshot = ArtifactRequest{testing::kOwner, testing::kCandidate, testing::kRun,
                                          "screenshots/failure-final.png", sha256_text(not_png)};
  write_file(run_folder() / screenshot.relative_path, not_png);
  set_mtime(run_folder() / screenshot.relative_path, 1'700'000'000);
  EXPECT_FALSE(cloud_artifact_verified_cached(cloud_root(), screenshot, cache_, kLater));
  // The digest is remembered although the check failed, so the second call must refuse from the
  // entry as well.
  EXPECT_EQ(cache_.size(), 1u);
  EXPECT_FALSE(cloud_artifact_verified_cached(cloud_root(), screenshot, cache_, kLater));
}

TEST(DigestCache, AFullCacheStartsOverForANewFile) {
  DigestCache cache(2);
  const FileStamp stamp{1, 2, 3, 4, 5};
  cache.remember("/a", stamp, {"aa", false});
  cache.remember("/b", stamp, {"bb", false});
  // Remembering a known path again takes no second place. The cache is then full with two entries,
  // and /c makes it drop both and hold one.
  cache.remember("/b", stamp, {"bb", false});
  EXPECT_EQ(cache.size(), 2u);
  cache.remember("/c", stamp, {"cc", false});
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_FALSE(cache.find("/a", stamp));
  EXPECT_EQ(cache.find("/c", stamp)->sha256, "cc");
  // A difference in one field of the stamp is enough for a miss.
  EXPECT_FALSE(cache.find("/c", FileStamp{1, 2, 3, 4, 6}));
}

}  // namespace
}  // namespace pelbrook
