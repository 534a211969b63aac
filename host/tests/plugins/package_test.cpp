/*
 * Checks how an update package becomes an installed program. read_tar turns archive bytes into
 * entries and unpack_tree writes them into a folder that already exists; either may refuse, and
 * the tests compare the error texts. install_package takes the gzipped package and replaces a
 * marked install folder with its content. The archives are built in memory, hostile ones included,
 * and each test works in a temporary folder so that stray files can be noticed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/plugins/updater/install_package.hpp"
#include "app/plugins/updater/tar_archive.hpp"
#include "app/plugins/updater/unpack_tree.hpp"
#include "plugin_fixture.hpp"
#include "tar_builder.hpp"

namespace pelbrook::testing {
namespace {

// Names relative to the folder, with "@" after a link. The iterator does not descend into linked
// folders, so what lies behind a link is not listed twice. Sorting is needed because directory
// order is unspecified.
std::vector<std::string> listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.push_back(entry.path().lexically_relative(folder).string() + (entry.is_symlink() ? "@" : ""));
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PackageUnpack, WritesFoldersFilesAndInnerLinksWithTheirModes) {
  TempFolder root;
  // 15 + 120 + 3 = 138 characters, more than the 100 bytes a tar header's name field holds, so the
  // name has to travel in an extension.
  const std::string long_name = "worker-runtime/" + std::string(120, 'n') + ".js";
  // The link lib/self has a parent step in its target, yet it resolves to lib/data.txt inside the
  // tree and must be accepted.
  const std::string archive = TarBuilder()
                                  .folder("./")
                                  .file("./pelbrook", "#!/bin/sh\n", 0755)
                                  .folder("lib/")
                                  .file("lib/data.txt", "data")
                                  .symlink("current", "lib")
                                  .symlink("lib/self", "../lib/data.txt")
                                  .long_file(long_name, "long")
                                  .tar();
  auto entries = read_tar(archive);
  ASSERT_TRUE(entries) << entries.error();
  fs::create_directories(root / "out");
  ASSERT_TRUE(unpack_tree(*entries, root / "out"));

  // The "./" entry adds no name of its own. The archive has no entry for worker-runtime, so the
  // unpacker must create missing parent folders itself.
  EXPECT_THAT(listing(root / "out"), ::testing::ElementsAre("current@", "lib", "lib/data.txt", "lib/self@", "pelbrook",
                                                            "worker-runtime", long_name));
  EXPECT_EQ(root.read("out/current/data.txt"), "data");
  EXPECT_EQ(root.read("out/lib/self"), "data");
  EXPECT_EQ(root.read("out/" + long_name), "long");
  struct stat info {};
  ASSERT_EQ(::stat((root / "out/pelbrook").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
}

// A case passes if either stage refuses it with the expected text, so moving a check from reading
// to unpacking keeps the test valid as long as the wording stays.
TEST(PackageUnpack, NothingLandsOutsideTheTargetFolder) {
  struct Case {
    std::string name;
    TarBuilder archive;
    std::string error;
  };
  std::vector<Case> cases;
  cases.push_back(
      {"parent step", TarBuilder().file("../evil", "x"), "the package entry ../evil steps out of its folder"});
  cases.push_back({"deep parent step", TarBuilder().file("a/../../evil", "x"),
                   "the package entry a/../../evil steps out of its folder"});
  cases.push_back(
      {"absolute", TarBuilder().file("/tmp/evil", "x"), "the package entry /tmp/evil has an absolute name"});
  cases.push_back(
      {"absolute link", TarBuilder().symlink("etc", "/etc"), "the package's link etc points outside its folder"});
  cases.push_back(
      {"link upwards", TarBuilder().symlink("up", "../outside"), "the package's link up points outside its folder"});
  // Judged as text, esc stays inside: "d/up/d/up/../outside" shortens to "d/up/d/outside". On disk
  // d/up is the target folder itself, so the path returns there twice, and ".." then climbs out to
  // the outside folder. The check must therefore follow links already in the package.
  cases.push_back({"chained links",
                   TarBuilder().folder("d").symlink("d/up", "..").symlink("esc", "d/up/d/up/../outside"),
                   "the package's link esc points outside its folder"});
  cases.push_back({"hard link", TarBuilder().hardlink("passwd", "/etc/passwd"),
                   "the package's hard link passwd names no file before it"});
  cases.push_back({"hard link upwards", TarBuilder().file("f", "x").hardlink("g", "../f"),
                   "the package's hard link g names no file before it"});
  // The folder d does come earlier in the archive, but a hard link has to name a file.
  cases.push_back({"hard link to a folder", TarBuilder().folder("d").hardlink("g", "d"),
                   "the package's hard link g names no file before it"});
  cases.push_back(
      {"device", TarBuilder().device("null"), "the package entry null is neither a folder, a file nor a link"});
  // A NUL inside a pax name: cut there, the name would climb out of the tree.
  cases.push_back({"pax name with NUL", TarBuilder().pax_file(std::string("..\0x/..\0x/escaped.txt", 21), "x"),
                   "the package holds a name with control characters"});
  cases.push_back({"pax name with line feed", TarBuilder().pax_file("a\nb", "x"),
                   "the package holds a name with control characters"});
  // The length 12 counts the NUL; without it the string would end at "..".
  cases.push_back({"GNU long name with NUL", TarBuilder().gnu_long_file(std::string("..\0x/../evil", 12), "x"),
                   "the package holds a name with control characters"});
  // ESC [2J is the terminal sequence that clears the screen, so such a target could garble any
  // output that prints it.
  cases.push_back({"link target with escape", TarBuilder().symlink("l", "a\x1b[2Jb"),
                   "the package holds a link target with control characters"});
  // A pax record starts with its own length. This one claims 99 bytes but has 10, so "10 path=x"
  // would be the well-formed start.
  cases.push_back({"malformed pax record", TarBuilder().pax_records("99 path=x\n").file("f", "x"),
                   "the package is not a valid tar archive"});

  for (Case& c : cases) {
    TempFolder root;
    fs::create_directories(root / "outside");
    fs::create_directories(root / "out");
    auto entries = read_tar(c.archive.tar());
    // A success gives "", which matches none of the expected texts, so a case that unpacks without
    // complaint fails.
    std::string error = entries ? error_of(unpack_tree(*entries, root / "out")) : entries.error();
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_TRUE(fs::is_empty(root / "outside")) << c.name;
    // An entry "../evil" written from the out folder would land here.
    EXPECT_FALSE(fs::exists(root / "evil")) << c.name;
  }
}

// The link is harmless in itself, as it points inside the tree, so reading accepts the archive.
// The refusal comes while unpacking, when the path of a later entry leads through that link.
TEST(PackageUnpack, NoEntryIsWrittenThroughALink) {
  TempFolder root;
  fs::create_directories(root / "out");
  auto entries = read_tar(TarBuilder().folder("real").symlink("alias", "real").file("alias/planted", "x").tar());
  ASSERT_TRUE(entries);
  auto unpacked = unpack_tree(*entries, root / "out");
  ASSERT_FALSE(unpacked);
  EXPECT_THAT(error_of(unpacked), ::testing::StartsWith("cannot unpack alias/planted:"));
  EXPECT_FALSE(fs::exists(root / "out/real/planted"));
}

TEST(PackageUnpack, RefusesDamagedArchives) {
  std::string archive = TarBuilder().file("pelbrook", std::string(2000, 'x')).tar();
  // 1,024 bytes are the 512-byte header and just 512 of the 2,000 content bytes.
  EXPECT_EQ(error_of(read_tar(archive.substr(0, 1024))), "the package is cut short");
  std::string bad_checksum = archive;
  // Changes the first letter of the stored name, so the header no longer adds up to its checksum.
  bad_checksum[0] = 'q';
  EXPECT_EQ(error_of(read_tar(bad_checksum)), "the package is not a valid tar archive");
  // The header and the 2,000 bytes padded to whole blocks, but no end marker.
  EXPECT_EQ(error_of(read_tar(archive.substr(0, 2560))), "the package ends without the end-of-archive marker");
}

// Gives each test an installed program: the program file, a file that newer packages lack, and the
// marker that allows the folder to be replaced.
class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.write("app/pelbrook", "old program");
    root_.write("app/old-only.txt", "old");
    root_.write("app/.pelbrook-install", "marker\n");
  }
  InstallTarget target() const { return {root_ / "app", "pelbrook"}; }
  // The last check wants app to be the sole entry beside which nothing was left, such as a
  // half-unpacked tree. A test that uses this must not write other files into the root.
  void expect_untouched() {
    EXPECT_THAT(listing(root_ / "app"), ::testing::ElementsAre(".pelbrook-install", "old-only.txt", "pelbrook"));
    EXPECT_EQ(root_.read("app/pelbrook"), "old program");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_.path()), fs::directory_iterator()), 1);
  }
  TempFolder root_;
};

TEST_F(InstallTest, SwapsInTheWholeNewTreeAndRemovesTheOldOne) {
  const std::string package =
      TarBuilder().file("pelbrook", "new program", 0755).file("worker-runtime/worker.js", "w").gzip();
  ASSERT_TRUE(install_package(package, target()));
  // Listing the parent folder shows three things at once: old-only.txt is gone, no work folder
  // remains next to app, and the marker is there although the package did not contain it.
  EXPECT_THAT(listing(root_.path()), ::testing::ElementsAre("app", "app/.pelbrook-install", "app/pelbrook",
                                                            "app/worker-runtime", "app/worker-runtime/worker.js"));
  EXPECT_EQ(root_.read("app/pelbrook"), "new program");
  EXPECT_EQ(root_.read("app/.pelbrook-install"), "marker\n");  // the next update finds it again
}

TEST_F(InstallTest, ReplacesOnlyAFolderMarkedAsTheProgramsOwnInstallTree) {
  const std::string package = TarBuilder().file("pelbrook", "new program", 0755).gzip();
  // A shared folder (a bin folder, the build folder) has no marker; a link is no marker either.
  fs::remove(root_ / "app/.pelbrook-install");
  EXPECT_THAT(error_of(install_package(package, target())), ::testing::HasSubstr("has no .pelbrook-install file"));
  // The link gets a real file to point to, so a check that merely asks whether the marker exists,
  // following links, would wrongly accept it.
  root_.write("elsewhere", "x");
  fs::create_symlink(root_ / "elsewhere", root_ / "app/.pelbrook-install");
  EXPECT_THAT(error_of(install_package(package, target())), ::testing::HasSubstr("has no .pelbrook-install file"));
  EXPECT_EQ(root_.read("app/pelbrook"), "old program");
  EXPECT_TRUE(fs::exists(root_ / "app/old-only.txt"));
}

TEST_F(InstallTest, InstallsOnlyThePromisedVersion) {
  const auto package = [](const std::string& version) {
    return TarBuilder().file("pelbrook", "new", 0755).file("VERSION", version).gzip();
  };
  // The version is read from the package's VERSION file. The accepted case below ends in a line
  // feed while the promised text does not, so that line end must not count.
  EXPECT_EQ(error_of(install_package(package("0.7.7\n"), target(), "1.0.0")),
            "the package is not the promised version 1.0.0");
  EXPECT_EQ(error_of(install_package(TarBuilder().file("pelbrook", "new", 0755).gzip(), target(), "1.0.0")),
            "the package does not name its version; 1.0.0 was promised");
  expect_untouched();
  EXPECT_TRUE(install_package(package("1.0.0\n"), target(), "1.0.0"));
  EXPECT_EQ(root_.read("app/pelbrook"), "new");
}

// The cases fail at different stages: unzipping, reading the archive, unpacking, and looking for
// an executable program. They share one install folder, so checking it after each case also
// guarantees the next its starting state.
TEST_F(InstallTest, LeavesTheInstalledProgramAloneWhenThePackageWillNotDo) {
  struct Case {
    const char* name;
    std::string package;
    std::string error;
  } cases[] = {
      {"no program", TarBuilder().file("readme.txt", "x").gzip(), "the package holds no program \"pelbrook\""},
      {"program not executable", TarBuilder().file("pelbrook", "x", 0644).gzip(),
       "the package holds no program \"pelbrook\""},
      {"escaping link", TarBuilder().file("pelbrook", "x", 0755).symlink("d", "../../x").gzip(),
       "the package's link d points outside its folder"},
      {"not gzip", "plain text", "the package is not valid gzip data"},
      {"gzip of nonsense", TarBuilder::compress(std::string(600, 'z')), "the package is not a valid tar archive"},
  };
  for (const Case& c : cases) {
    auto installed = install_package(c.package, target());
    EXPECT_THAT(error_of(installed), ::testing::StartsWith(c.error)) << c.name;
    expect_untouched();
  }
}

}  // namespace
}  // namespace pelbrook::testing
