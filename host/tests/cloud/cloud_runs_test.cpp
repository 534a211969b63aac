/*
 * Checks which folders under the cloud root are listed as runs of an owner and candidate. A folder
 * counts when its name is built from the ids asked for and its cloud-state.json repeats the same
 * ids with a supported schema. Tests lay out folders with make_run(), which takes name and state
 * separately so that the two can disagree, and compare the run ids returned by found().
 */
#include <gtest/gtest.h>

#include "cloud/artifact_rules.hpp"
#include "cloud/cloud_runs.hpp"
#include "data_folder.hpp"

namespace pelbrook {
namespace {

using testing::DataFolder;
using testing::kCandidate;
using testing::kOwner;
using testing::write_file;
namespace fs = std::filesystem;

std::string run_id(int n) {
  // 24 characters of prefix and 12 padded digits make 36, plus one for the terminating zero.
  // run_id(7) ends in 000000000007.
  char id[37];
  std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
  return id;
}

class CloudRuns : public DataFolder {
 protected:
  // The smallest state used here that is accepted for this run. Tests replace or erase single
  // keys.
  Json state(const std::string& run) const {
    return Json{
        {"schema", 1}, {"owner", kOwner}, {"candidate_user_id", kCandidate}, {"run_id", run}, {"status", "done"}};
  }
  // A run folder with the given cloud-state.json text; returns the folder.
  fs::path make_run(const std::string& run, const std::string& state_text, const std::string& owner = kOwner,
                    const std::string& candidate = kCandidate) {
    // The ids in the name come from the arguments, never from state_text. Calling it again for the
    // same run overwrites the state file.
    const auto folder = cloud_root() / ("cloud_" + owner + "_" + candidate + "_" + run);
    write_file(folder / "cloud-state.json", state_text);
    return folder;
  }
  std::vector<std::string> found(const std::string& owner = kOwner, const std::string& candidate = kCandidate) {
    std::vector<std::string> names;
    for (const CloudRunDir& run : list_cloud_runs(cloud_root(), owner, candidate)) {
      names.push_back(run.state["run_id"].get<std::string>());
    }
    // A folder is read in no particular order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(CloudRuns, KeepsOnlyFoldersWhoseStateNamesThisRun) {
  // Changes one key of an otherwise valid state, so that key decides the outcome.
  auto with = [&](int n, const char* key, Json value) {
    Json s = state(run_id(n));
    s[key] = std::move(value);
    return s.dump();
  };
  auto without = [&](int n, const char* key) {
    Json s = state(run_id(n));
    s.erase(key);
    return s.dump();
  };
  std::string upper_owner = kOwner;
  for (char& c : upper_owner) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  make_run(run_id(1), state(run_id(1)).dump());
  make_run(run_id(2), with(2, "extra", Json{{"kept", true}}));
  // The JSON library treats 1 and 1.0 as equal, so a plain comparison would accept this. The
  // schema has to be an integer.
  make_run(run_id(3), with(3, "schema", 1.0));
  make_run(run_id(4), with(4, "schema", "1"));
  make_run(run_id(5), with(5, "schema", 2));
  make_run(run_id(6), without(6, "schema"));
  // The folder name keeps the lower-case owner while the state has the upper-case one. Ids are
  // compared byte for byte, so the run is dropped.
  make_run(run_id(7), with(7, "owner", upper_owner));
  make_run(run_id(8), with(8, "run_id", run_id(1)));
  make_run(run_id(9), "not json");
  make_run(run_id(10), "[" + state(run_id(10)).dump() + "]");
  make_run(run_id(11), state(run_id(11)).dump(), kOwner, run_id(99));  // another candidate
  fs::create_directories(cloud_root() / ("cloud_" + kOwner + "_" + kCandidate + "_" + run_id(12)));  // no state
  // make_run writes a file first. It is then swapped for a folder of the same name, which cannot
  // be read as a state.
  const auto state_dir = make_run(run_id(13), "x");
  fs::remove(state_dir / "cloud-state.json");
  fs::create_directory(state_dir / "cloud-state.json");
  const auto state_link = make_run(run_id(14), "x");
  fs::remove(state_link / "cloud-state.json");
  fs::create_symlink(make_run(run_id(1), state(run_id(1)).dump()) / "cloud-state.json",
                     state_link / "cloud-state.json");
  const auto valid = make_run(run_id(15), state(run_id(15)).dump());
  fs::create_directory_symlink(valid, cloud_root() / ("cloud_" + kOwner + "_" + kCandidate + "_" + run_id(16)));
  // A plain file whose name and content would suit a run, but which is not a folder.
  write_file(cloud_root() / ("cloud_" + kOwner + "_" + kCandidate + "_" + run_id(17)), state(run_id(17)).dump());
  // The state inside is valid, but the name has one character after the run id.
  fs::copy(valid, cloud_root() / ("cloud_" + kOwner + "_" + kCandidate + "_" + run_id(15) + "x"),
           fs::copy_options::recursive);
  // An upper-case run id is fine when the state names the very same bytes.
  std::string upper_run = "ABCDEF00-0000-4000-8000-000000000018";
  make_run(upper_run, state(upper_run).dump());

  // Upper-case letters sort after digits, so upper_run comes last.
  EXPECT_EQ(found(), (std::vector<std::string>{run_id(1), run_id(2), run_id(15), upper_run}));
  for (const CloudRunDir& run : list_cloud_runs(cloud_root(), kOwner, kCandidate)) {
    if (run.state["run_id"] == run_id(2)) {
      // Keys the listing does not need are handed on unchanged.
      EXPECT_EQ(run.state["extra"], (Json{{"kept", true}}));
    }
    EXPECT_EQ(run.path.parent_path(), cloud_root());
  }
  // Run 7's state names this owner, yet its folder name does not, so a match in the state alone is
  // not enough.
  EXPECT_TRUE(found(upper_owner).empty());
}

TEST_F(CloudRuns, TheStateSizeLimitIsInclusive) {
  std::string text = state(run_id(1)).dump();
  // Spaces after a JSON document are allowed, so the padded text still parses and is exactly
  // kMaxCloudArtifactBytes long.
  text.append(kMaxCloudArtifactBytes - text.size(), ' ');
  make_run(run_id(1), text);
  make_run(run_id(2), text + " ");
  EXPECT_EQ(found(), std::vector<std::string>{run_id(1)});
}

TEST_F(CloudRuns, ABadRootOrBadIdsGiveNoRuns) {
  make_run(run_id(1), state(run_id(1)).dump());
  // Shows that the run is found with the right ids, so the empty lists below are not due to a bad
  // layout.
  EXPECT_EQ(found(), std::vector<std::string>{run_id(1)});
  // Too short by one character, then too long by one, then an underscore where a hyphen belongs.
  // The underscore is also what separates the ids in folder names.
  EXPECT_TRUE(found(kOwner.substr(1)).empty());
  EXPECT_TRUE(found(kOwner, kCandidate + "0").empty());
  EXPECT_TRUE(found(kOwner, "0a1b2c3d_0000-4000-8000-00000000000b").empty());

  fs::rename(cloud_root(), outside());
  fs::create_directory_symlink(outside(), cloud_root());
  EXPECT_TRUE(found().empty()) << "a linked cloud root";
  // Removes only the link. The renamed folder stays where it is.
  fs::remove(cloud_root());
  EXPECT_TRUE(found().empty()) << "no cloud root";
  write_file(cloud_root(), "a file");
  EXPECT_TRUE(found().empty()) << "a file as cloud root";
}

}  // namespace
}  // namespace pelbrook
