/*
 * Proves that the artifact check answers true only for an intact stored file and false for damaged
 * layouts and bad requests. Files are mostly written through the real store, then altered on disk,
 * or the request is altered instead. The check is called directly through verified() or, in two
 * tests, as a command through present(). The folders come from DataFolder, so each test starts
 * without a cloud root.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "cloud/artifact_rules.hpp"
#include "cloud/check_artifact.hpp"
#include "cloud/store_artifact.hpp"
#include "data_folder.hpp"

namespace pelbrook {
namespace {

using testing::DataFolder;
using testing::write_file;
namespace fs = std::filesystem;

// Adds a direct call of the check and a helper that stores content and hands back the matching
// request, ready to be verified or altered.
class CheckArtifact : public DataFolder {
 protected:
  bool verified(const ArtifactRequest& r) { return cloud_artifact_verified(cloud_root(), r); }
  // Stores through the store itself, so the check is proved against it.
  ArtifactRequest stored(const std::string& relative, const std::string& content) {
    // The request carries the digest of this very content. EXPECT is used because ASSERT cannot
    // return from a function that has a result, so a failed store is reported and the test goes
    // on.
    auto r = request(relative, content);
    auto path = store_cloud_artifact(cloud_root(), r, content);
    EXPECT_TRUE(path) << path.error();
    return r;
  }
};

TEST_F(CheckArtifact, AStoredArtifactIsPresentThroughTheCommand) {
  auto r = request("resume-tailoring/tailored-resume.pdf", "%PDF");
  ASSERT_TRUE(save(r, "%PDF").ok);
  auto answer = present(r);
  ASSERT_TRUE(answer.ok) << answer.text;
  EXPECT_EQ(answer.text, "true");
}

TEST_F(CheckArtifact, IdsAreUsedByteForByteWithTheirCase) {
  // kRun contains letters, so upper-casing it gives a different folder name for the same UUID
  // value.
  std::string upper_run = testing::kRun;
  for (char& c : upper_run) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto r = request("score.json", "x", upper_run);
  ASSERT_TRUE(store_cloud_artifact(cloud_root(), r, "x"));
  EXPECT_TRUE(fs::exists(run_folder(upper_run)));
  EXPECT_TRUE(verified(r));
  // Content and digest are the same as before. Only the case of the run id differs, and that must
  // be enough to miss the stored file.
  EXPECT_FALSE(verified(request("score.json", "x")));
}

TEST_F(CheckArtifact, EveryFailureIsFalse) {
  const std::string pdf = "%PDF-1.7 content";
  auto r = stored("resume-tailoring/tailored-resume.pdf", pdf);
  ASSERT_TRUE(verified(r));
  const auto run = run_folder();
  const auto sub = run / "resume-tailoring";
  const auto target = sub / "tailored-resume.pdf";
  // Each layout is applied to a fresh copy of the intact run, moved aside.
  const auto intact = outside() / "intact";
  // A recursive copy creates its target folder but not the parents of that folder, so outside()
  // has to exist first.
  fs::create_directories(outside());
  fs::copy(run, intact, fs::copy_options::recursive);
  std::string upper = r.sha256;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // One row: lay_out damages the disk, request is what is then asked. Rows with an empty lay_out
  // leave the disk intact and change only the request.
  struct Case {
    std::string name;
    std::function<void()> lay_out;
    ArtifactRequest request;
  };
  // Works on a copy of r, so one row's change does not reach the others.
  auto with = [&](auto change) {
    ArtifactRequest changed = r;
    change(changed);
    return changed;
  };
  // The lambdas only run in the loop below, after the layout has been restored. The link rows
  // point at copies holding the right bytes, so following the link would wrongly give true. The
  // path with ".." likewise leads to the real file but is not an allowed text.
  const std::vector<Case> cases = {
      {"missing run folder", [&] { fs::remove_all(run); }, r},
      {"missing sub-folder", [&] { fs::remove_all(sub); }, r},
      {"missing target", [&] { fs::remove(target); }, r},
      {"run folder is a link to an intact copy",
       [&] {
         // The old folder has to go first, since a link cannot be created over an existing path.
         fs::remove_all(run);
         fs::create_directory_symlink(intact, run);
       },
       r},
      {"sub-folder is a link",
       [&] {
         fs::remove_all(sub);
         fs::create_directory_symlink(intact / "resume-tailoring", sub);
       },
       r},
      {"target is a link",
       [&] {
         fs::remove(target);
         fs::create_symlink(intact / "resume-tailoring/tailored-resume.pdf", target);
       },
       r},
      {"cloud root is a link",
       [&] {
         fs::rename(cloud_root(), outside() / "moved");
         fs::create_directory_symlink(outside() / "moved", cloud_root());
       },
       r},
      {"folder at the target",
       [&] {
         fs::remove(target);
         fs::create_directory(target);
       },
       r},
      {"changed content", [&] { write_file(target, pdf + "!"); }, r},
      {"upper-case digest", [] {}, with([&](ArtifactRequest& x) { x.sha256 = upper; })},
      {"digest of another length", [] {}, with([&](ArtifactRequest& x) { x.sha256 += "0"; })},
      {"path outside the allow-list", [] {},
       with([](ArtifactRequest& x) { x.relative_path = "resume-tailoring/../resume-tailoring/tailored-resume.pdf"; })},
      {"path differing in case", [] {},
       with([](ArtifactRequest& x) { x.relative_path = "resume-tailoring/Tailored-resume.pdf"; })},
      {"owner of 35 bytes", [] {}, with([](ArtifactRequest& x) { x.owner.pop_back(); })},
      {"empty candidate", [] {}, with([](ArtifactRequest& x) { x.candidate.clear(); })},
  };
  for (const Case& c : cases) {
    // remove_all deletes a link itself and not what it points to, so the intact copy survives the
    // rows that link to it.
    fs::remove_all(cloud_root());
    // Left behind by the row that renames the cloud root.
    fs::remove_all(outside() / "moved");
    fs::create_directories(cloud_root());
    fs::copy(intact, run, fs::copy_options::recursive);
    // Shows that the restored layout verifies, so the false that follows is due to this row's
    // change and not to a bad copy.
    ASSERT_TRUE(verified(r)) << "intact before: " << c.name;
    c.lay_out();
    EXPECT_FALSE(verified(c.request)) << c.name;
  }
}

TEST_F(CheckArtifact, TheSizeLimitIsInclusiveEvenForAMatchingDigest) {
  const std::string largest(kMaxCloudArtifactBytes, 'z');
  auto r = stored("score.json", largest);
  EXPECT_TRUE(verified(r));
  const auto target = run_folder() / "score.json";
  // One byte more, with a digest that would match if the file were read whole.
  const std::string too_large = largest + "z";
  // Written straight to disk over the stored file. The request below has the digest of all
  // kMaxCloudArtifactBytes + 1 bytes, so only the size can make it fail.
  write_file(target, too_large);
  EXPECT_FALSE(verified(request("score.json", too_large)));
}

TEST_F(CheckArtifact, EmptyFilesAndScreenshots) {
  auto empty = stored("result.json", "");
  EXPECT_TRUE(verified(empty));
  fs::create_directories(run_folder() / "screenshots");
  // Laid down by hand because the store refuses screenshots that are not PNG data. The digests
  // match in both cases, so the PNG rule alone gives false.
  write_file(run_folder() / "screenshots/001_a.png", "");
  EXPECT_FALSE(verified(request("screenshots/001_a.png", "")));
  write_file(run_folder() / "screenshots/002_a.png", "GIF89a not a png");
  EXPECT_FALSE(verified(request("screenshots/002_a.png", "GIF89a not a png")));
  auto png = stored("screenshots/003_a.png", testing::kPng);
  EXPECT_TRUE(verified(png));
}

TEST_F(CheckArtifact, AFifoAtTheTargetIsFalseWithoutBlocking) {
  auto r = stored("score.json", "x");
  fs::remove(run_folder() / "score.json");
  // Opening a FIFO for reading normally waits for a writer. None exists here, so a check that
  // opened it that way would hang the test.
  ASSERT_EQ(::mkfifo((run_folder() / "score.json").c_str(), 0600), 0);
  EXPECT_FALSE(verified(r));
}

TEST_F(CheckArtifact, NoCloudFolderIsFalseAndCreatesNothing) {
  auto answer = present(request("score.json", "x"));
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.text, "false");
  // Asking must leave no trace: not even the data folder above the cloud root may appear.
  EXPECT_FALSE(fs::exists(base_ / "xdg"));
}

}  // namespace
}  // namespace pelbrook
