#pragma once
// Installing a verified update package: a gzip-compressed tar archive of the
// whole installed program folder. It is unpacked into a new folder beside
// the installed one and, when it holds the program, swapped in whole; the old
// folder is then removed. On any failure the installed folder is untouched.
//
// Since the whole folder is replaced, only a folder that is the program's own
// install tree is: one that holds the marker file ".pelbrook-install" (a
// regular file, not a link). A program run from a shared folder (a bin folder,
// a build folder) has no marker and is never updated in place. The new tree
// keeps the marker: the package's own, else a copy of the installed one.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace pelbrook {

struct InstallTarget {
  std::filesystem::path folder;  // the folder that holds the program
  std::string program;           // the program's file name in it
};

inline constexpr std::uint64_t kMaxUnpackedBytes = 2ull * 1024 * 1024 * 1024;
inline constexpr std::string_view kInstallMarker = ".pelbrook-install";
// The package names its version in a top-level file of this name ("0.7.7\n").
inline constexpr std::string_view kVersionFile = "VERSION";

// With a `version`, the package's version file must name exactly it (when
// the signature does not already bind the version, see the updater).
std::expected<void, std::string> install_package(std::string_view package, const InstallTarget& target,
                                                 std::string_view version = {});

}  // namespace pelbrook
