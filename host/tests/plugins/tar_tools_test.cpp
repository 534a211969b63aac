// Archives made by the real tools (GNU tar and bsdtar) read and unpack as
// `tar -x` unpacks them: names, modes, times, hard links and appended entries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>

#include "app/plugins/updater/tar_archive.hpp"
#include "app/plugins/updater/unpack_tree.hpp"
#include "plugin_fixture.hpp"

namespace pelbrook::testing {
namespace {

constexpr std::int64_t kStamp = 1600000000;  // 2020-09-13

// Runs a shell line in `folder`; the test fails when the tool does.
void run_in(const fs::path& folder, const std::string& line) {
  const std::string command = "cd '" + folder.string() + "' && " + line;
  ASSERT_EQ(std::system(command.c_str()), 0) << line;
}

std::map<std::string, std::string> read_names(const std::string& archive) {
  auto entries = read_tar(archive);
  EXPECT_TRUE(entries) << (entries ? "" : entries.error());
  std::map<std::string, std::string> names;
  if (entries) {
    for (const TarEntry& entry : *entries) names[entry.path] = std::string(entry.data);
  }
  return names;
}

struct Tool {
  const char* name;
  std::string create;  // a command line that archives "." of the tree into ../x.tar
  std::string append;  // the same for appending one file
};

void PrintTo(const Tool& tool, std::ostream* out) { *out << tool.name; }

const Tool kTools[] = {
    {"GNU tar", "tar --format=gnu -cf ../x.tar .", "tar --format=gnu -rf ../x.tar"},
    {"GNU tar, POSIX", "tar --format=posix -cf ../x.tar .", "tar --format=posix -rf ../x.tar"},
    {"bsdtar", "bsdtar -cf ../x.tar .", "bsdtar -rf ../x.tar"},
};

class TarTools : public ::testing::TestWithParam<Tool> {
 protected:
  // The tree to archive, with the modes and times tar keeps.
  void SetUp() override {
    root_.write("tree/VERSION", "0.7.7\n");
    root_.write("tree/pelbrook", "#!/bin/sh\n");
    root_.write("tree/private/token.txt", "secret");
    root_.write("tree/lib/readonly.txt", "fixed");
    fs::permissions(tree() / "pelbrook", static_cast<fs::perms>(0755));
    fs::permissions(tree() / "private", static_cast<fs::perms>(0700));
    fs::permissions(tree() / "lib/readonly.txt", static_cast<fs::perms>(0444));
    fs::create_symlink("readonly.txt", tree() / "lib/current");
    run_in(tree(), "touch -h -d @" + std::to_string(kStamp) +
                       " VERSION pelbrook private/token.txt lib/readonly.txt lib/current");
    run_in(tree(), "touch -d @" + std::to_string(kStamp + 60) + " private lib");
  }
  fs::path tree() const { return root_ / "tree"; }
  // The archive as read: entries point into it, so it is kept here.
  std::expected<std::vector<TarEntry>, std::string> read_archive() {
    archive_ = root_.read("x.tar");
    return read_tar(archive_);
  }

  // Reads x.tar and unpacks it into "out".
  void unpack_archive() {
    auto entries = read_archive();
    ASSERT_TRUE(entries) << entries.error();
    fs::create_directories(root_ / "out");
    auto unpacked = unpack_tree(*entries, root_ / "out");
    ASSERT_TRUE(unpacked) << unpacked.error();
  }

  std::string archive_;

  TempFolder root_;
};

mode_t mode_at(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

std::int64_t mtime_at(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mtim.tv_sec;
}

TEST_P(TarTools, ModesAndTimesAreKeptAsTarKeepsThem) {
  ASSERT_NO_FATAL_FAILURE(run_in(tree(), GetParam().create));
  ASSERT_NO_FATAL_FAILURE(unpack_archive());

  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(mode_at(root_ / "out/pelbrook"), 0755 & ~mask);
  EXPECT_EQ(mode_at(root_ / "out/private"), 0700 & ~mask);  // never world-readable
  EXPECT_EQ(mode_at(root_ / "out/lib/readonly.txt"), 0444 & ~mask);
  EXPECT_EQ(root_.read("out/private/token.txt"), "secret");
  EXPECT_EQ(fs::read_symlink(root_ / "out/lib/current"), "readonly.txt");
  for (const char* file : {"VERSION", "pelbrook", "private/token.txt", "lib/readonly.txt", "lib/current"}) {
    EXPECT_EQ(mtime_at(root_ / "out" / file), kStamp) << file;
  }
  EXPECT_EQ(mtime_at(root_ / "out/private"), kStamp + 60);
  EXPECT_EQ(mtime_at(root_ / "out/lib"), kStamp + 60);
}

TEST_P(TarTools, AHardLinkIsUnpackedAsACopyOfTheFileItNames) {
  ASSERT_EQ(::link((tree() / "pelbrook").c_str(), (tree() / "lib/pelbrook-again").c_str()), 0);
  ASSERT_NO_FATAL_FAILURE(run_in(tree(), GetParam().create));
  ASSERT_NO_FATAL_FAILURE(unpack_archive());
  for (const char* name : {"pelbrook", "lib/pelbrook-again"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root_ / "out" / name))) << name;
    EXPECT_EQ(root_.read(fs::path("out") / name), "#!/bin/sh\n") << name;
    EXPECT_EQ(mode_at(root_ / "out" / name) & 0100, 0100u) << name;
  }
  // Two files, not two names of one: changing one leaves the other.
  EXPECT_EQ(fs::hard_link_count(root_ / "out/pelbrook"), 1u);
}

TEST_P(TarTools, OfAppendedEntriesTheLastOfEachNameWins) {
  run_in(tree(), GetParam().create);
  root_.write("tree/VERSION", "0.7.8\n");
  run_in(tree(), GetParam().append + " ./VERSION");
  EXPECT_EQ(read_names(root_.read("x.tar"))["VERSION"], "0.7.8\n");
  auto entries = read_archive();
  ASSERT_TRUE(entries);
  EXPECT_EQ(std::count_if(entries->begin(), entries->end(), [](const TarEntry& e) { return e.path == "VERSION"; }), 1);
  ASSERT_NO_FATAL_FAILURE(unpack_archive());
  EXPECT_EQ(root_.read("out/VERSION"), "0.7.8\n");
}

INSTANTIATE_TEST_SUITE_P(Tools, TarTools, ::testing::ValuesIn(kTools), [](const ::testing::TestParamInfo<Tool>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  }
  return name;
});

TEST(TarGnuFormat, TimesAtTheNamePrefixPlaceAreNotReadAsAPrefix) {
  TempFolder root;
  root.write("tree/VERSION", "0.7.7\n");
  root.write("tree/pelbrook", "#!/bin/sh\n");
  root.write("tree/lib/a.txt", "a");
  // An incremental archive keeps access and change times where POSIX has the
  // name prefix, and lists folders as 'D' entries.
  run_in(root / "tree", "tar --format=gnu --listed-incremental=../snar -cf ../x.tar ./VERSION ./pelbrook ./lib");
  auto names = read_names(root.read("x.tar"));
  EXPECT_THAT(names,
              ::testing::ElementsAre(::testing::Pair("VERSION", "0.7.7\n"), ::testing::Pair("lib", ""),
                                     ::testing::Pair("lib/a.txt", "a"), ::testing::Pair("pelbrook", "#!/bin/sh\n")));
}

TEST(TarGnuFormat, APosixNameTooLongForTheHeaderStillUsesThePrefix) {
  TempFolder root;
  const std::string folder = "tree/" + std::string(90, 'd');
  const std::string name = std::string(60, 'f') + ".txt";
  root.write(folder + "/" + name, "deep");
  run_in(root / "tree", "tar --format=ustar -cf ../x.tar .");
  EXPECT_EQ(read_names(root.read("x.tar"))[std::string(90, 'd') + "/" + name], "deep");
}

}  // namespace
}  // namespace pelbrook::testing
