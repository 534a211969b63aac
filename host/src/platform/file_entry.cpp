/*
 * Classifies directory entries and opens or reads them by descriptor, turning errno into an error
 * value. A relative path is walked one folder at a time, each opened below the one before. The
 * file at its end is then checked and read through one descriptor, so both concern the same file
 * even if its name is reused meanwhile.
 */
#include "platform/file_entry.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace pelbrook {
namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

// Must receive the descriptor straight from the open call, while errno still belongs to it.
FsResult<UniqueFd> checked_open(int fd) {
  if (fd < 0) return std::unexpected(last_error());
  return UniqueFd(fd);
}

}  // namespace

EntryKind kind_of_mode(mode_t mode) {
  if (S_ISLNK(mode)) return EntryKind::link;
  if (S_ISDIR(mode)) return EntryKind::directory;
  if (S_ISREG(mode)) return EntryKind::file;
  return EntryKind::other;
}

FsResult<EntryKind> entry_kind_at(int dir_fd, const char* name) {
  struct stat info;
  if (::fstatat(dir_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::unexpected(last_error());
  return kind_of_mode(info.st_mode);
}

FsResult<EntryKind> entry_kind(const std::filesystem::path& path) { return entry_kind_at(AT_FDCWD, path.c_str()); }

FsResult<UniqueFd> open_dir_no_follow(const std::filesystem::path& path) { return open_dir_at(AT_FDCWD, path.c_str()); }

FsResult<UniqueFd> open_dir_at(int dir_fd, const char* name) {
  return checked_open(::openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

FsResult<UniqueFd> open_file_at(int dir_fd, const char* name) {
  return checked_open(::openat(dir_fd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

FsResult<std::string> read_regular_file(int fd, std::uint64_t limit, ReadFunction read) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return std::unexpected(last_error());
  if (S_ISDIR(info.st_mode)) return std::unexpected(std::make_error_code(std::errc::is_a_directory));
  if (!S_ISREG(info.st_mode)) return std::unexpected(std::make_error_code(std::errc::invalid_argument));
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > limit) return std::unexpected(std::make_error_code(std::errc::file_too_large));
  // One byte beyond the size seen tells a file that grew meanwhile. The room is read into as
  // it stands, never cleared first (a step chunk is 16 MiB).
  std::string bytes;
  // A 10-byte file gets room for 11: one read fills 10, the next returns 0 and ends the loop. If
  // the file has grown to fill all 11, the next round has room for 22, or limit + 1 if that is
  // less.
  std::size_t room = static_cast<std::size_t>(size) + 1;
  std::size_t filled = 0;
  std::error_code failure;
  bool ended = false;
  for (;;) {
    // Growing keeps the bytes already read, so each round continues at `filled`. The count
    // returned becomes the string's length, also after a failed read.
    bytes.resize_and_overwrite(room, [&](char* data, std::size_t) {
      while (filled < room) {
        const ssize_t got = read(fd, data + filled, room - filled);
        // A signal interrupted the call before any data arrived, so the same read is tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
          failure = last_error();
          break;
        }
        if (got == 0) {
          ended = true;
          break;
        }
        filled += static_cast<std::size_t>(got);
      }
      return filled;
    });
    if (failure) return std::unexpected(failure);
    if (ended) break;
    // Getting here means the room is full. As it never exceeds limit + 1, a room above the limit
    // proves the file is too long.
    if (room > limit) return std::unexpected(std::make_error_code(std::errc::file_too_large));
    room = static_cast<std::size_t>(std::min<std::uint64_t>(std::uint64_t{room} * 2, limit + 1));
  }
  if (filled > limit) return std::unexpected(std::make_error_code(std::errc::file_too_large));
  return bytes;
}

std::int64_t mtime_ms_of(const struct stat& info) {
  if (info.st_mtim.tv_sec < 0) return 0;
  // The fraction is cut, not rounded: 5 s and 999,999,999 ns give 5999.
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
}

FsResult<std::string> read_file_below(int dir_fd, std::string_view relative, std::uint64_t limit) {
  auto file = open_file_below(dir_fd, relative);
  if (!file) return std::unexpected(file.error());
  return read_regular_file(file->get(), limit);
}

FsResult<UniqueFd> open_file_below(int dir_fd, std::string_view relative) {
  // Keeps the current folder open while `at` refers to it. It stays empty until the first step, so
  // the caller's dir_fd is never owned here.
  UniqueFd folder;
  int at = dir_fd;
  // For "a/b/c.txt" this opens a, then b inside it, and leaves "c.txt" for the final open. A
  // leading or doubled slash gives an empty name, which openat refuses.
  for (std::size_t slash; (slash = relative.find('/')) != std::string_view::npos;) {
    // The copy supplies the terminating null that openat needs and a string_view lacks.
    const std::string name(relative.substr(0, slash));
    auto next = open_dir_at(at, name.c_str());
    if (!next) return std::unexpected(next.error());
    folder = std::move(*next);
    at = folder.get();
    relative.remove_prefix(slash + 1);
  }
  const std::string name(relative);
  return open_file_at(at, name.c_str());
}

}  // namespace pelbrook
