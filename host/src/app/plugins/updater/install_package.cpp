#include "app/plugins/updater/install_package.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "app/plugins/updater/gunzip.hpp"
#include "app/plugins/updater/tar_archive.hpp"
#include "app/plugins/updater/unpack_tree.hpp"
#include "platform/os_error.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

bool holds_program(const std::vector<TarEntry>& entries, const std::string& program) {
  return std::any_of(entries.begin(), entries.end(), [&](const TarEntry& entry) {
    return entry.path == program && entry.kind == TarEntry::Kind::file && (entry.mode & 0100) != 0;
  });
}

std::expected<std::filesystem::path, std::string> new_folder_beside(const std::filesystem::path& folder,
                                                                    std::string_view purpose) {
  std::string pattern =
      (folder.parent_path() / concat(".", folder.filename().string(), ".", purpose, "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return std::unexpected(concat("cannot install the update: ", os_error_text(errno)));
  return std::filesystem::path(pattern);
}

// Exchanges the two folders in one step where the file system can; else
// moves the old one away and the new one in, moving the old one back when the
// second step fails. Afterwards `staging` names the old tree.
std::expected<void, std::string> swap_in(const std::filesystem::path& staging, const std::filesystem::path& folder) {
  if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0) return {};
  if (errno != EINVAL && errno != ENOSYS)
    return std::unexpected(concat("cannot install the update: ", os_error_text(errno)));
  auto aside = new_folder_beside(folder, "old");
  if (!aside) return std::unexpected(aside.error());
  if (::rename(folder.c_str(), aside->c_str()) != 0) {
    const int error = errno;
    ::rmdir(aside->c_str());
    return std::unexpected(concat("cannot install the update: ", os_error_text(error)));
  }
  if (::rename(staging.c_str(), folder.c_str()) != 0) {
    const int error = errno;
    ::rename(aside->c_str(), folder.c_str());
    return std::unexpected(concat("cannot install the update: ", os_error_text(error)));
  }
  ::rename(aside->c_str(), staging.c_str());
  return {};
}

}  // namespace

std::expected<void, std::string> install_package(std::string_view package, const InstallTarget& target) {
  auto archive = gunzip(package, kMaxUnpackedBytes);
  if (!archive) return std::unexpected(archive.error());
  auto entries = read_tar(*archive);
  if (!entries) return std::unexpected(entries.error());
  if (!holds_program(*entries, target.program)) {
    return std::unexpected(concat("the package holds no program \"", target.program, "\""));
  }

  struct stat installed {};
  if (::lstat(target.folder.c_str(), &installed) != 0 || !S_ISDIR(installed.st_mode)) {
    return std::unexpected(concat("the installed folder ", target.folder.string(), " is not a folder"));
  }
  auto staging = new_folder_beside(target.folder, "update");
  if (!staging) return std::unexpected(staging.error());
  std::error_code ignored;
  auto unpacked = unpack_tree(*entries, *staging);
  if (unpacked && ::chmod(staging->c_str(), installed.st_mode & 07777) != 0) {
    unpacked = std::unexpected(concat("cannot install the update: ", os_error_text(errno)));
  }
  if (unpacked) unpacked = swap_in(*staging, target.folder);
  // Either the unpacked tree that was not used or the old installed one.
  std::filesystem::remove_all(*staging, ignored);
  return unpacked;
}

}  // namespace pelbrook
