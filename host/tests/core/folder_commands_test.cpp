/*
 * Checks the commands that report the data and log folders and the one that opens a path with the
 * desktop's default handler. Each test works in its own temporary tree, with the XDG variables and
 * HOME pointing into it, so the real user folders stay out of play. For open_path,
 * install_recording_handler registers a script as the default application; it writes down its
 * arguments, and wait_for_file reads them back. A missing record is the sign that a refused path
 * reached no handler.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "call_fixture.hpp"

namespace pelbrook {
namespace {

namespace fs = std::filesystem;
using testing::CommandHarness;

class FolderCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    // The removal below clears what an earlier run with the same id may have left.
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
  // The reply is JSON text, so the expected path goes through dump to get the same quotes and
  // escapes.
  EXPECT_EQ(answer.text, Json((root_ / "data" / "com.pelbrook.desktop").string()).dump());
  EXPECT_FALSE(fs::exists(root_ / "data"));
}

TEST_F(FolderCommands, XdgVariablesFallBackToHomeAndThenToUnknownPath) {
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("XDG_STATE_HOME", "relative/ignored", 1);
  // The harness was built before these variables changed, so the commands must read the
  // environment at the time of the call. A relative XDG path counts as unset, which sends
  // app_log_dir to HOME as well.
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
  // The folder exists by now, and that must not count as a failure.
  auto second = harness_.call("app_log_dir");
  ASSERT_TRUE(first.ok) << first.text;
  EXPECT_EQ(first.text, second.text);
  EXPECT_TRUE(fs::is_directory(root_ / "state" / "com.pelbrook.desktop" / "logs"));
}

TEST_F(FolderCommands, AFileWhereTheLogFolderBelongsGivesTheSystemError) {
  fs::create_directories(root_ / "state");
  // A plain file takes the place of the parent of logs, so creating the folder fails with ENOTDIR,
  // which is error 20 on Linux.
  std::ofstream(root_ / "state" / "com.pelbrook.desktop") << "in the way";
  auto answer = harness_.call("app_log_dir");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, "Not a directory (os error 20)");
  EXPECT_TRUE(fs::is_regular_file(root_ / "state" / "com.pelbrook.desktop"));
}

// Types that a default handler would run rather than show, and the documents a
// run holds; the recorder below is the default handler of all of them.
const char* const kRecordedTypes[] = {"inode/directory",
                                      "application/pdf",
                                      "image/png",
                                      "text/plain",
                                      "text/html",
                                      "application/json",
                                      "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
                                      "application/x-ms-dos-executable",
                                      "application/x-msi",
                                      "application/x-java-archive",
                                      "application/vnd.flatpak.ref",
                                      "application/vnd.debian.binary-package",
                                      "application/x-shellscript",
                                      "inode/symlink"};

// A desktop handler of our own records what it was started with, so the test
// sees exactly the arguments a real handler would get.
void install_recording_handler(const fs::path& root) {
  const fs::path script = root / "record.sh";
  // The script writes the number of its arguments and then each one on its own line, so a single
  // path /a b gives "1" and "/a b". It writes to opened.tmp and renames that to opened.txt, so
  // that a waiting test never reads a half-written record.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (root / "opened.tmp").string()
                        << "\"\nmv \"" << (root / "opened.tmp").string() << "\" \"" << (root / "opened.txt").string()
                        << "\"\n";
  fs::permissions(script, fs::perms::owner_all);
  fs::create_directories(root / "data" / "applications");
  std::ofstream entry(root / "data" / "applications" / "pelbrook-test-opener.desktop");
  // %f stands for a single file, handed over as one argument. The type list here says what the
  // entry can open; mimeapps.list below makes it the default for the same types.
  entry << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << script.string() << " %f\nMimeType=";
  for (const char* type : kRecordedTypes) entry << type << ";";
  entry << "\n";
  fs::create_directories(root / "config");
  std::ofstream defaults(root / "config" / "mimeapps.list");
  defaults << "[Default Applications]\n";
  for (const char* type : kRecordedTypes) defaults << type << "=pelbrook-test-opener.desktop\n";
  ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
}

std::string wait_for_file(const fs::path& file) {
  // The handler runs as a separate process, so its record may come later than the reply. The wait
  // lasts at most 200 * 50 ms = 10 s; after that the missing file reads as an empty string and the
  // caller's comparison fails.
  for (int i = 0; i < 200 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(FolderCommands, OpenPathHandsThePathAsOneArgumentToTheDefaultHandler) {
  // The handler must be registered before the first open_path call, or the desktop would look for
  // some other application.
  install_recording_handler(root_);
  const fs::path data = Json::parse(harness_.call("app_data_dir").text).get<std::string>();
  const fs::path folder = data / "runs" / "run folder with blanks";
  fs::create_directories(folder);
  auto answer = harness_.call("open_path", Json{{"path", folder.string()}});
  EXPECT_TRUE(answer.ok) << answer.text;
  EXPECT_EQ(answer.text, "null");
  EXPECT_EQ(wait_for_file(root_ / "opened.txt"), "1\n" + folder.string() + "\n");

  // A document that is not there still goes to its handler, which reports it.
  fs::remove(root_ / "opened.txt");
  // The name contains a shell command, so passing the path through a shell would split it. As
  // there is no content to look at, only the .pdf ending can tell the type.
  const fs::path missing = data / "cloud-runs" / "gone; rm -rf x" / "cover letter.pdf";
  answer = harness_.call("open_path", Json{{"path", missing.string()}});
  EXPECT_EQ(answer.text, "null");
  EXPECT_EQ(wait_for_file(root_ / "opened.txt"), "1\n" + missing.string() + "\n");
}

TEST_F(FolderCommands, OpenPathOpensOnlyRunFilesAndTheLogFolderAndNeverAProgram) {
  install_recording_handler(root_);
  const fs::path data = Json::parse(harness_.call("app_data_dir").text).get<std::string>();
  const fs::path logs = Json::parse(harness_.call("app_log_dir").text).get<std::string>();
  fs::create_directories(data / "runs" / "r1");
  std::ofstream(data / "runs" / "r1" / "run.sh") << "#!/bin/sh\n";
  fs::permissions(data / "runs" / "r1" / "run.sh", fs::perms::owner_all);
  std::ofstream(data / "runs" / "r1" / "evil.desktop") << "[Desktop Entry]\nExec=sh\n";
  std::ofstream(data / "settings.json") << "{}";
  fs::create_symlink(root_, data / "runs" / "r1" / "up");  // leads out of the run folders
  const std::string outside = " is not in a run folder or the log folder";
  const std::string runnable = " is a program or a desktop entry and is not opened";
  // The paths under runs must be judged by where they lead: runs/../settings.json is the settings
  // file, and r1/up/config is the config folder made by install_recording_handler. That folder
  // exists, so it is refused for its place and not for being absent.
  const std::pair<fs::path, std::string> refused[] = {
      {"/usr/bin/xterm", outside},
      {data / "settings.json", outside},
      {data / "runs" / ".." / "settings.json", outside},
      {data / "runs" / "r1" / "up" / "config", outside},
      {"runs/r1", outside},  // relative: taken against no folder of ours
      {"", outside},
      {data / "runs" / "r1" / "run.sh", runnable},
      {data / "runs" / "r1" / "evil.desktop", runnable},
  };
  for (const auto& [path, reason] : refused) {
    const auto answer = harness_.call("open_path", Json{{"path", path.string()}});
    EXPECT_FALSE(answer.ok) << path;
    // Only the end is compared, because the message starts with the path.
    EXPECT_TRUE(answer.text.ends_with(reason)) << path << ": " << answer.text;
  }
  EXPECT_FALSE(fs::exists(root_ / "opened.txt"));  // nothing reached a handler

  // An allowed path does reach the recorder, which shows that it was working when nothing was
  // recorded above.
  EXPECT_EQ(harness_.call("open_path", Json{{"path", logs.string()}}).text, "null");
  EXPECT_EQ(wait_for_file(root_ / "opened.txt"), "1\n" + logs.string() + "\n");
}

TEST_F(FolderCommands, OpenPathOpensOnlyFoldersAndTheDocumentsARunHolds) {
  install_recording_handler(root_);
  const fs::path data = Json::parse(harness_.call("app_data_dir").text).get<std::string>();
  const fs::path run = data / "runs" / "r1";
  fs::create_directories(run / "screenshots");
  // Writes the bytes by their given length and returns the path, so a file can be made right
  // inside the tables below. Contents with a NUL need an explicit length, as "MZ\x90\0" with 4,
  // because a view made from a plain literal stops at the NUL.
  const auto put = [&](const char* name, std::string_view bytes) {
    std::ofstream(run / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return run / name;
  };
  // None of these is executable, and GIO calls none of them runnable; their
  // handlers would still install or run them.
  const fs::path refused[] = {
      put("setup.exe", std::string_view("MZ\x90\0", 4)),  put("setup.msi", "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"),
      put("tool.jar", std::string_view("PK\x03\x04", 4)), put("app.flatpakref", "[Flatpak Ref]\nName=x\n"),
      put("pkg.deb", "!<arch>\ndebian-binary   "),        put("script.sh", "#!/bin/sh\necho hi\n"),
  };
  for (const fs::path& path : refused) {
    const auto answer = harness_.call("open_path", Json{{"path", path.string()}});
    EXPECT_FALSE(answer.ok) << path;
    // dump puts the path in quotes and insert sets "the path " before it. The text between this
    // start and the closing bracket is left open, so the test does not depend on how the type is
    // named.
    EXPECT_TRUE(answer.text.starts_with(Json(path.string()).dump().insert(0, "the path ")) &&
                answer.text.ends_with(") and is not opened"))
        << answer.text;
  }
  EXPECT_FALSE(fs::exists(root_ / "opened.txt"));  // nothing reached a handler

  // letter.docx holds the same four bytes as tool.jar above, yet one is opened and the other
  // refused, so the content alone cannot decide.
  const fs::path opened[] = {
      run / "screenshots",
      put("resume.pdf", "%PDF-1.4\n"),
      put("step.png", "\x89PNG\r\n\x1a\n"),
      put("notes.txt", "notes\n"),
      put("posting.html", "<html><body>job</body></html>"),
      put("result.json", "{\"ok\":true}\n"),
      put("letter.docx", std::string_view("PK\x03\x04", 4)),
  };
  for (const fs::path& path : opened) {
    // Each round needs a fresh record, or the wait would return the path of the round before.
    // Removing a file that is not there is no error, which covers the first round.
    fs::remove(root_ / "opened.txt");
    EXPECT_EQ(harness_.call("open_path", Json{{"path", path.string()}}).text, "null") << path;
    EXPECT_EQ(wait_for_file(root_ / "opened.txt"), "1\n" + path.string() + "\n");
  }

  // The handler gets the path that was checked: where the link led, not the
  // link, which could have been swapped for another one since.
  fs::create_directories(data / "cloud-runs" / "c1");
  std::ofstream(data / "cloud-runs" / "c1" / "resume.pdf") << "%PDF-1.4\n";
  // The link leads from one allowed folder to another, so it is accepted, unlike the link out of
  // the run folders in the test before.
  fs::create_symlink(data / "cloud-runs" / "c1" / "resume.pdf", run / "latest.pdf");
  fs::remove(root_ / "opened.txt");
  EXPECT_EQ(harness_.call("open_path", Json{{"path", (run / "latest.pdf").string()}}).text, "null");
  EXPECT_EQ(wait_for_file(root_ / "opened.txt"), "1\n" + (data / "cloud-runs" / "c1" / "resume.pdf").string() + "\n");
}

TEST_F(FolderCommands, OpenPathNeedsATextPath) {
  // A missing key and a value of the wrong type are both refused while the arguments are read,
  // before any path is looked at.
  EXPECT_EQ(harness_.call("open_path", Json::object()).text,
            "invalid args `path` for command `open_path`: command open_path missing required key path");
  EXPECT_EQ(harness_.call("open_path", Json{{"path", 3}}).text,
            "invalid args `path` for command `open_path`: invalid type: integer `3`, expected a string");
}

}  // namespace
}  // namespace pelbrook
