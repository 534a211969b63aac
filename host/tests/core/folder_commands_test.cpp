#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "call_fixture.hpp"

namespace pelbrook {
namespace {

namespace fs = std::filesystem;
using testing::CommandHarness;

class FolderCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("pelbrook-folders-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
    ::setenv("HOME", (root_ / "home").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
  CommandHarness harness_;
};

TEST_F(FolderCommands, DataFolderIsReportedWithoutBeingCreated) {
  auto answer = harness_.call("app_data_dir");
  ASSERT_TRUE(answer.ok) << answer.text;
  EXPECT_EQ(answer.text, Json((root_ / "data" / "com.pelbrook.desktop").string()).dump());
  EXPECT_FALSE(fs::exists(root_ / "data"));
}

TEST_F(FolderCommands, XdgVariablesFallBackToHomeAndThenToUnknownPath) {
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("XDG_STATE_HOME", "relative/ignored", 1);
  EXPECT_EQ(harness_.call("app_data_dir").text,
            Json((root_ / "home" / ".local/share/com.pelbrook.desktop").string()).dump());
  EXPECT_EQ(harness_.call("app_log_dir").text,
            Json((root_ / "home" / ".local/state/com.pelbrook.desktop/logs").string()).dump());
  ::unsetenv("HOME");
  ::unsetenv("XDG_STATE_HOME");
  for (const char* command : {"app_data_dir", "app_log_dir"}) {
    auto answer = harness_.call(command);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, "unknown path");
  }
}

TEST_F(FolderCommands, LogFolderIsCreatedAndTheSecondCallFindsIt) {
  auto first = harness_.call("app_log_dir");
  auto second = harness_.call("app_log_dir");
  ASSERT_TRUE(first.ok) << first.text;
  EXPECT_EQ(first.text, second.text);
  EXPECT_TRUE(fs::is_directory(root_ / "state" / "com.pelbrook.desktop" / "logs"));
}

TEST_F(FolderCommands, AFileWhereTheLogFolderBelongsGivesTheSystemError) {
  fs::create_directories(root_ / "state");
  std::ofstream(root_ / "state" / "com.pelbrook.desktop") << "in the way";
  auto answer = harness_.call("app_log_dir");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, "Not a directory (os error 20)");
  EXPECT_TRUE(fs::is_regular_file(root_ / "state" / "com.pelbrook.desktop"));
}

TEST_F(FolderCommands, OpenPathNeedsATextPath) {
  EXPECT_EQ(harness_.call("open_path", Json::object()).text,
            "invalid args `path` for command `open_path`: command open_path missing required key path");
  EXPECT_EQ(harness_.call("open_path", Json{{"path", 3}}).text,
            "invalid args `path` for command `open_path`: invalid type: integer `3`, expected a string");
}

}  // namespace
}  // namespace pelbrook
