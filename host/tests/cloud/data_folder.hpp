/*
 * Shared ground for the cloud tests: fixed ids and sample content, file helpers, and a fixture
 * that knows where the folders lie. request() builds a request whose digest fits the content,
 * payload() turns it into the keys the commands expect, and save() and present() send it through
 * the harness. Tests can also write below run_folder() directly to create states the commands
 * would not produce.
 */
#pragma once
// A fresh data folder per test (XDG_DATA_HOME points into a temporary folder),
// the commands driven as the page drives them, and small file helpers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../core/call_fixture.hpp"
#include "cloud/artifact_request.hpp"
#include "cloud/digest_text.hpp"

namespace pelbrook::testing {

namespace fs = std::filesystem;

// The three ids differ only in their last digit and contain letters, so tests can catch swapped
// ids and ids whose case was changed.
inline const std::string kOwner = "0a1b2c3d-0000-4000-8000-00000000000a";
inline const std::string kCandidate = "0a1b2c3d-0000-4000-8000-00000000000b";
inline const std::string kRun = "0a1b2c3d-0000-4000-8000-00000000000c";
// Only the eight-byte signature is real PNG. That is enough for the content rule.
inline const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";

// Creates missing parent folders and replaces an existing file. Errors are not reported.
inline void write_file(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(content.data(), content.size());
}

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline Json byte_array(std::string_view content) {
  Json array = Json::array();
  // Read as unsigned char, so 0x89 becomes 137 and not a negative number.
  for (unsigned char c : content) array.push_back(c);
  return array;
}

// Sets a file's or folder's last-write time to `seconds` since 1970.
inline void set_mtime(const fs::path& path, time_t seconds, long nanos = 0) {
  // The first entry is the access time, the second the write time. For a link, its own times are
  // set and not those of its target.
  const timespec times[2] = {{seconds, nanos}, {seconds, nanos}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

inline timespec mtime_of(const fs::path& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mtim;
}

class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test name and process id keep tests that run at the same time apart.
    base_ = fs::temp_directory_path() / ("pelbrook-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" +
                                         std::to_string(::getpid()));
    // Process ids are reused, so an aborted earlier run may have left this folder.
    fs::remove_all(base_);
    fs::create_directories(base_);
    ::setenv("XDG_DATA_HOME", (base_ / "xdg").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(base_); }

  fs::path data() const { return base_ / "xdg" / "com.pelbrook.desktop"; }
  fs::path cloud_root() const { return data() / "cloud-runs"; }
  // Beside the data folder and under the same base, for link targets and for folders moved out of
  // the way by rename.
  fs::path outside() const { return base_ / "outside"; }

  ArtifactRequest request(std::string relative, std::string_view content, std::string run = kRun) const {
    // Filled by position: owner, candidate, run, path, digest. They are all texts, so a changed
    // order would still compile.
    return {kOwner, kCandidate, std::move(run), std::move(relative), sha256_text(content)};
  }
  fs::path run_folder(const std::string& run = kRun) const {
    return cloud_root() / ("cloud_" + kOwner + "_" + kCandidate + "_" + run);
  }

  static Json payload(const ArtifactRequest& r) {
    return Json{{"operatorUserId", r.owner},
                {"candidateUserId", r.candidate},
                {"clientRunId", r.run},
                {"relativePath", r.relative_path},
                {"sha256", r.sha256}};
  }
  Answer save(const ArtifactRequest& r, std::string_view content) {
    Json body = payload(r);
    body["bytes"] = byte_array(content);
    return harness_.call("save_cloud_artifact", std::move(body));
  }
  Answer present(const ArtifactRequest& r) { return harness_.call("cloud_artifact_present", payload(r)); }

  fs::path base_;
  // Constructed before SetUp sets XDG_DATA_HOME, so the commands have to look up the data folder
  // when they are called.
  CommandHarness harness_;
};

}  // namespace pelbrook::testing
