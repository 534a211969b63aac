#pragma once
// Installing a verified update package: a gzip-compressed tar archive of the
// whole installed program folder. It is unpacked into a new folder beside
// the installed one and, when it holds the program, swapped in whole; the old
// folder is then removed. On any failure the installed folder is untouched.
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

std::expected<void, std::string> install_package(std::string_view package, const InstallTarget& target);

}  // namespace pelbrook
