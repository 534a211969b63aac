/*
 * Replaces the installed folder with the tree from a gzipped tar package. The target must be a
 * real folder with the install marker; the package is then unpacked to a scratch file and its
 * entries checked for the program and the promised version. Only after that is a staging folder
 * made beside the target, filled, and swapped with it. Until the swap the installed tree is not
 * touched, so an earlier failure leaves it as it was.
 */
#include "app/plugins/updater/install_package.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "app/plugins/updater/gunzip.hpp"
#include "app/plugins/updater/scratch_file.hpp"
#include "app/plugins/updater/tar_archive.hpp"
#include "app/plugins/updater/unpack_tree.hpp"
#include "platform/os_error.hpp"
#include "platform/unique_fd.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

bool holds_program(const std::vector<TarEntry>& entries, const std::string& program) {
  return std::any_of(entries.begin(), entries.end(), [&](const TarEntry& entry) {
    // The path must match exactly, and the owner's execute bit must be set: mode 0755 passes, 0644
    // does not.
    return entry.path == program && entry.kind == TarEntry::Kind::file && (entry.mode & 0100) != 0;
  });
}

const TarEntry* find_entry(const std::vector<TarEntry>& entries, std::string_view path) {
  auto found = std::find_if(entries.begin(), entries.end(), [&](const TarEntry& entry) { return entry.path == path; });
  return found == entries.end() ? nullptr : &*found;
}

std::expected<void, std::string> check_version(const std::vector<TarEntry>& entries, std::string_view version) {
  // An empty version means that none was promised, so there is nothing to compare.
  if (version.empty()) return {};
  const TarEntry* file = find_entry(entries, kVersionFile);
  if (!file || file->kind != TarEntry::Kind::file) {
    return std::unexpected(concat("the package does not name its version; ", version, " was promised"));
  }
  std::string_view named = file->data;
  // A version file often ends in a line break: "1.4.0\n" matches "1.4.0". Spaces in front are kept
  // and make it differ.
  while (!named.empty() && (named.back() == '\n' || named.back() == '\r' || named.back() == ' '))
    named.remove_suffix(1);
  if (named != version) return std::unexpected(concat("the package is not the promised version ", version));
  return {};
}

// The marker's text when `folder` is an install tree of the program's own.
std::expected<std::string, std::string> install_marker(const std::filesystem::path& folder) {
  const std::filesystem::path marker = folder / kInstallMarker;
  // O_NONBLOCK keeps a FIFO of this name from holding the thread, and O_NOFOLLOW keeps a link from
  // counting as the marker.
  UniqueFd file(::open(marker.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > 4096) {
    return std::unexpected(concat("the update was not installed: ", folder.string(),
                                  " is not an install folder of Pelbrook's own (it has no ", kInstallMarker,
                                  " file), and the update replaces the whole folder"));
  }
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  // The file's presence is what marks the folder; its text is just copied into a new tree without
  // a marker. A failed read therefore gives an empty text and no error.
  if (::read(file.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) text.clear();
  return text;
}

// A new tree that lacks the marker gets the installed one's.
std::expected<void, std::string> keep_marker(const std::filesystem::path& staging, const std::string& text) {
  const std::filesystem::path marker = staging / kInstallMarker;
  // O_EXCL leaves a marker that came with the package as it is; EEXIST then means there is nothing
  // to do.
  UniqueFd file(::open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!file) {
    if (errno == EEXIST) return {};
    return std::unexpected(concat("cannot install the update: ", os_error_text(errno)));
  }
  return append_to(file.get(), text);
}

std::expected<void, std::string> unpack_into(const std::vector<TarEntry>& entries, const std::filesystem::path& staging,
                                             mode_t mode, const std::string& marker) {
  auto unpacked = unpack_tree(entries, staging);
  if (!unpacked) return unpacked;
  if (auto kept = keep_marker(staging, marker); !kept) return kept;
  // mkdtemp made the folder with mode 0700, so it takes over the installed one's permissions, or
  // other users could no longer enter it. The mask drops the file type: 040755 becomes 0755. It
  // comes last, since a mode without write permission could stop the unpacking.
  if (::chmod(staging.c_str(), mode & 07777) != 0) {
    return std::unexpected(concat("cannot install the update: ", os_error_text(errno)));
  }
  return {};
}

std::expected<std::filesystem::path, std::string> new_folder_beside(const std::filesystem::path& folder,
                                                                    std::string_view purpose) {
  // For "/opt/app" and "update" this gives a name like "/opt/.app.update-a1B2c3". A rename needs
  // both folders on one file system, which a sibling provides unless the folder is itself a mount
  // point. mkdtemp fills in the X's within `pattern`.
  std::string pattern =
      (folder.parent_path() / concat(".", folder.filename().string(), ".", purpose, "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return std::unexpected(concat("cannot install the update: ", os_error_text(errno)));
  return std::filesystem::path(pattern);
}

// Exchanges the two folders in one step where the file system can; else
// moves the old one away and the new one in, moving the old one back when the
// second step fails. Afterwards `staging` names the old tree.
std::expected<void, std::string> swap_in(const std::filesystem::path& staging, const std::filesystem::path& folder) {
  // With an exchange the installed path names a complete tree at each moment, the old or the new
  // one.
  if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0) return {};
  // These two codes mean that the file system or the kernel lacks the exchange; another error
  // would most likely meet the plain renames too.
  if (errno != EINVAL && errno != ENOSYS)
    return std::unexpected(concat("cannot install the update: ", os_error_text(errno)));
  auto aside = new_folder_beside(folder, "old");
  if (!aside) return std::unexpected(aside.error());
  // A folder may be renamed over an empty one, so the fresh `aside` folder is simply replaced.
  if (::rename(folder.c_str(), aside->c_str()) != 0) {
    // Kept because the clean-up call below may change errno.
    const int error = errno;
    ::rmdir(aside->c_str());
    return std::unexpected(concat("cannot install the update: ", os_error_text(error)));
  }
  // Between the two renames nothing stands at the installed path, which is why a failure here
  // moves the old tree back at once.
  if (::rename(staging.c_str(), folder.c_str()) != 0) {
    const int error = errno;
    ::rename(aside->c_str(), folder.c_str());
    return std::unexpected(concat("cannot install the update: ", os_error_text(error)));
  }
  ::rename(aside->c_str(), staging.c_str());
  return {};
}

}  // namespace

std::expected<void, std::string> install_package(std::string_view package, const InstallTarget& target,
                                                 std::string_view version) {
  struct stat installed {};
  // lstat does not follow links, so a link to a folder is refused; the swap would rename the link
  // and not the tree behind it.
  if (::lstat(target.folder.c_str(), &installed) != 0 || !S_ISDIR(installed.st_mode)) {
    return std::unexpected(concat("the installed folder ", target.folder.string(), " is not a folder"));
  }
  auto marker = install_marker(target.folder);
  if (!marker) return std::unexpected(marker.error());

  // The unpacked archive goes to a nameless file, read back through a mapping.
  auto scratch = scratch_file();
  if (!scratch) return std::unexpected(scratch.error());
  auto unzipped = gunzip_into(package, kMaxUnpackedBytes,
                              [fd = scratch->get()](std::string_view piece) { return append_to(fd, piece); });
  if (!unzipped) return std::unexpected(unzipped.error());
  auto archive = MappedFile::of(scratch->get());
  if (!archive) return std::unexpected(archive.error());
  auto entries = read_tar(archive->bytes());
  if (!entries) return std::unexpected(entries.error());
  // Both checks come before the staging folder is made, so a wrong package leaves nothing to clear
  // up.
  if (!holds_program(*entries, target.program)) {
    return std::unexpected(concat("the package holds no program \"", target.program, "\""));
  }
  if (auto named = check_version(*entries, version); !named) return named;

  auto staging = new_folder_beside(target.folder, "update");
  if (!staging) return std::unexpected(staging.error());
  // By the time the leftover tree is removed the install has succeeded or failed, and a failed
  // removal must not change that result.
  std::error_code ignored;
  auto unpacked = unpack_into(*entries, *staging, installed.st_mode, *marker);
  // Swapped in only when the whole tree was unpacked; otherwise the first error is what the caller
  // gets.
  if (unpacked) unpacked = swap_in(*staging, target.folder);
  // Either the unpacked tree that was not used or the old installed one.
  std::filesystem::remove_all(*staging, ignored);
  return unpacked;
}

}  // namespace pelbrook
