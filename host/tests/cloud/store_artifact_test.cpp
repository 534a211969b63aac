/*
 * Checks how store_cloud_artifact puts one artifact under the run folder: which requests it
 * refuses and in what order, what it leaves on disk, and how it behaves when several threads save
 * at once. Tests call it through store and then look at the file system, not only at the answer,
 * so a refusal must also leave no folder, no temporary file and no change behind a link. Layout
 * tables rebuild the disk state before each case, which keeps the cases independent.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "cloud/artifact_rules.hpp"
#include "cloud/store_artifact.hpp"
#include "data_folder.hpp"

namespace pelbrook {
namespace {

using testing::DataFolder;
using testing::kCandidate;
using testing::kOwner;
using testing::kPng;
using testing::kRun;
using testing::read_file;
using testing::write_file;
namespace fs = std::filesystem;

class StoreArtifact : public DataFolder {
 protected:
  std::expected<std::string, std::string> store(const ArtifactRequest& r, std::string_view content) {
    return store_cloud_artifact(cloud_root(), r, content);
  }
  // Lists whatever the folder holds, so a leftover temporary file would show up. The names are
  // sorted because directory_iterator gives them in no fixed order.
  std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(StoreArtifact, CreatesTheMissingFoldersAndAnswersWithTheStoredPath) {
  auto r = request("resume-tailoring/tailored-resume.pdf", "%PDF-1.7");
  auto stored = store(r, "%PDF-1.7");
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(*stored, (run_folder() / "resume-tailoring/tailored-resume.pdf").string());
  EXPECT_EQ(read_file(*stored), "%PDF-1.7");
}

TEST_F(StoreArtifact, SameContentTwiceLeavesTheFileAndItsTimeAlone) {
  auto r = request("cloud-state.json", "{}");
  ASSERT_TRUE(store(r, "{}"));
  const auto target = run_folder() / "cloud-state.json";
  // An old time with an odd nanosecond part is set by hand; a rewrite of the file would replace it
  // with the current time.
  testing::set_mtime(target, 1'000'000'000, 123);
  auto again = store(r, "{}");
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, target.string());
  EXPECT_EQ(testing::mtime_of(target).tv_sec, 1'000'000'000);
  EXPECT_EQ(testing::mtime_of(target).tv_nsec, 123);
}

TEST_F(StoreArtifact, ReplacementLeavesOnlyTheNewWholeFile) {
  ASSERT_TRUE(store(request("score.json", "old"), "old"));
  ASSERT_TRUE(store(request("score.json", "new and longer"), "new and longer"));
  EXPECT_EQ(read_file(run_folder() / "score.json"), "new and longer");
  EXPECT_EQ(names_in(run_folder()), std::vector<std::string>{"score.json"});
}

TEST_F(StoreArtifact, TheSizeLimitIsInclusive) {
  const std::string largest(kMaxCloudArtifactBytes, 'x');
  ASSERT_TRUE(store(request("score.json", largest), largest));
  EXPECT_EQ(fs::file_size(run_folder() / "score.json"), kMaxCloudArtifactBytes);
  const std::string too_large = largest + "x";
  // A different file name is used here, so that the check for absence below is not met by the
  // largest file stored above.
  EXPECT_EQ(store(request("form-ledger.json", too_large), too_large).error(), kIntegrityFailed);
  EXPECT_FALSE(fs::exists(run_folder() / "form-ledger.json"));
}

TEST_F(StoreArtifact, RefusalsComeInOrderAndTouchNothing) {
  const std::string digest = sha256_text("content");
  std::string upper = digest;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    ArtifactRequest request;
    std::string content;
    std::string_view expected;
  };
  // The cases fix the order of the checks: identity and path, then digest, then PNG content. The
  // first case has both a bad id and a bad path. The screenshot whose digest is of "x" is wrong in
  // two ways and reports the digest. A digest of 63 or 65 characters, or in upper case, is refused
  // although its digits are otherwise right.
  const std::vector<Case> cases = {
      {{"not-an-id", kCandidate, kRun, "../escape.json", digest}, "content", kInvalidIdentityOrPath},
      {{kOwner, kCandidate, kRun, "/etc/passwd", digest}, "content", kInvalidIdentityOrPath},
      {{kOwner, kCandidate, kRun, "Result.json", digest}, "content", kInvalidIdentityOrPath},
      {{kOwner, kCandidate, kRun, "score.json", digest.substr(0, 63)}, "content", kIntegrityFailed},
      {{kOwner, kCandidate, kRun, "score.json", digest + "0"}, "content", kIntegrityFailed},
      {{kOwner, kCandidate, kRun, "score.json", upper}, "content", kIntegrityFailed},
      {{kOwner, kCandidate, kRun, "score.json", sha256_text("other")}, "content", kIntegrityFailed},
      {{kOwner, kCandidate, kRun, "screenshots/001_x.png", digest}, "content", kScreenshotNotPng},
      {{kOwner, kCandidate, kRun, "screenshots/001_x.png", sha256_text("x")}, "content", kIntegrityFailed},
      {{kOwner, kCandidate, kRun, "screenshots/failure-final.png", sha256_text("")}, "", kScreenshotNotPng},
  };
  for (const Case& c : cases) {
    auto stored = store(c.request, c.content);
    ASSERT_FALSE(stored) << c.request.relative_path;
    EXPECT_EQ(stored.error(), c.expected) << c.request.relative_path;
  }
  // Not even the data folder may appear, so the checks have to run before any folder is created.
  EXPECT_FALSE(fs::exists(base_ / "xdg"));
}

TEST_F(StoreArtifact, EmptyContentIsStoredForAnyPathButAScreenshot) {
  auto stored = store(request("result.json", ""), "");
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_EQ(fs::file_size(*stored), 0u);
  ASSERT_TRUE(store(request("screenshots/001_x.png", kPng), kPng));
}

TEST_F(StoreArtifact, LinksAndFilesWhereFoldersBelongAreRefused) {
  fs::create_directories(outside());
  const auto r = request("resume-tailoring/tailored-resume.pdf", "%PDF");
  const auto run = run_folder();
  // Each entry spoils one level of the path. The links lead to an existing, empty folder, so a
  // store that followed one would succeed and leave something there to be seen.
  const std::vector<std::pair<std::string, std::function<void()>>> layouts = {
      {"cloud root is a link", [&] { fs::create_directory_symlink(outside(), cloud_root()); }},
      {"run folder is a link",
       [&] {
         fs::create_directories(cloud_root());
         fs::create_directory_symlink(outside(), run);
       }},
      {"sub-folder is a link",
       [&] {
         fs::create_directories(run);
         fs::create_directory_symlink(outside(), run / "resume-tailoring");
       }},
      {"a file where the sub-folder belongs", [&] { write_file(run / "resume-tailoring", "file"); }},
      {"a file where the run folder belongs", [&] { write_file(run, "file"); }},
  };
  for (const auto& [name, lay_out] : layouts) {
    // remove_all deletes a link itself and not what it points to, so the outside folder survives
    // from case to case.
    fs::remove_all(data());
    fs::create_directories(data());
    lay_out();
    auto stored = store(r, "%PDF");
    ASSERT_FALSE(stored) << name;
    EXPECT_EQ(stored.error(), "Cloud asset directory is not a regular directory") << name;
    EXPECT_TRUE(fs::is_empty(outside())) << name;
  }
}

TEST_F(StoreArtifact, ALinkFolderOrFifoAsTargetIsRefusedAndWhatItLeadsToIsKept) {
  write_file(outside() / "secret.json", "keep me");
  fs::create_directories(run_folder());
  const auto target = run_folder() / "score.json";
  // The dangling link matters on its own: a check that follows links finds nothing there, and a
  // plain write would then create missing.json outside. Opening a fifo can block until another
  // process opens its other end, so the refusal must come without such an open.
  const std::vector<std::pair<std::string, std::function<void()>>> targets = {
      {"link to a file", [&] { fs::create_symlink(outside() / "secret.json", target); }},
      {"dangling link", [&] { fs::create_symlink(outside() / "missing.json", target); }},
      {"folder", [&] { fs::create_directory(target); }},
      {"fifo", [&] { ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0); }},
  };
  for (const auto& [name, make] : targets) {
    fs::remove_all(target);
    make();
    auto stored = store(request("score.json", "new"), "new");
    ASSERT_FALSE(stored) << name;
    EXPECT_EQ(stored.error(), kTargetNotRegularFile) << name;
  }
  EXPECT_EQ(read_file(outside() / "secret.json"), "keep me");
  EXPECT_FALSE(fs::exists(outside() / "missing.json"));
}

// The ban on links starts at the cloud root. The data folder above it may be a link, and the file
// then lands in the folder it points to.
TEST_F(StoreArtifact, ALinkedDataFolderIsFollowedWhenTheCloudRootIsMissing) {
  fs::create_directories(outside());
  fs::create_directories(data().parent_path());
  fs::create_directory_symlink(outside(), data());
  auto stored = store(request("score.json", "x"), "x");
  ASSERT_TRUE(stored) << stored.error();
  EXPECT_TRUE(fs::is_regular_file(outside() / "cloud-runs" / run_folder().filename() / "score.json"));
}

TEST_F(StoreArtifact, TwoSavesOfOneFileAtOnceLeaveOneWholeContentAndNoTemporaryFile) {
  // The contents differ in letter and length, so a mixture or a part of either equals neither of
  // them.
  const std::string first(200'000, 'a');
  const std::string second(300'000, 'b');
  // The file must exist before the reader starts, since a failed read would be counted as torn.
  ASSERT_TRUE(store(request("score.json", first), first));
  const auto target = run_folder() / "score.json";
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!done) {
      const std::string seen = read_file(target);
      if (seen != first && seen != second) ++torn;
    }
  });
  std::atomic<int> failures{0};
  auto writer = [&](const std::string& content) {
    for (int i = 0; i < 40; ++i) {
      if (!store(request("score.json", content), content)) ++failures;
    }
  };
  std::thread a(writer, first), b(writer, second);
  a.join();
  b.join();
  // Set only after both writers have ended, so the reader watches all 80 saves; without it
  // reader.join would wait forever.
  done = true;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(torn, 0);
  const std::string last = read_file(target);
  // Either writer may finish last, so both contents are right.
  EXPECT_TRUE(last == first || last == second);
  EXPECT_EQ(names_in(run_folder()), std::vector<std::string>{"score.json"});
}

TEST_F(StoreArtifact, TwoFilesOfOneNewRunAtOnceBothArrive) {
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (const char* path : {"resume-tailoring/tailored-resume.pdf", "resume-tailoring/job-description.json",
                           "cover-letter-tailoring/cover-letter.pdf", "score.json"}) {
    // path is captured by value because the loop variable moves on while the thread runs. It also
    // serves as the content, which gives each file its own text.
    writers.emplace_back([&, path] {
      if (!store(request(path, path), path)) ++failures;
    });
  }
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(read_file(run_folder() / "cover-letter-tailoring/cover-letter.pdf"),
            "cover-letter-tailoring/cover-letter.pdf");
  // The three names are the two sub-folders and score.json. Two of the four files share a
  // sub-folder, so the threads compete to create it as well as the run folder.
  EXPECT_EQ(names_in(run_folder()).size(), 3u);
}

}  // namespace
}  // namespace pelbrook
