#pragma once
// What kind of thing a directory entry is, judged without following a link at
// that entry, and the no-follow opens that keep every read and write of the
// run history and the cloud store inside its own folders: each component is
// opened relative to its parent with O_NOFOLLOW, so a symbolic link planted
// anywhere below an opened folder is never followed.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/unique_fd.hpp"

namespace pelbrook {

// A link is any symbolic link, whatever it leads to. Only S_IFDIR and S_IFREG
// count as directory and file; fifos, sockets and devices are `other`, so that
// nothing ever blocks reading from one.
enum class EntryKind { link, directory, file, other };

template <class T>
using FsResult = std::expected<T, std::error_code>;

EntryKind kind_of_mode(mode_t mode);
// The kind of `name` inside the folder `dir_fd`, not following a link there.
FsResult<EntryKind> entry_kind_at(int dir_fd, const char* name);
// The kind of `path`, not following a link at its last component.
FsResult<EntryKind> entry_kind(const std::filesystem::path& path);

// Opens a folder whose last component must not be a link (ENOTDIR otherwise).
FsResult<UniqueFd> open_dir_no_follow(const std::filesystem::path& path);
FsResult<UniqueFd> open_dir_at(int dir_fd, const char* name);
// Opens `name` for reading without following a link and without blocking on a
// fifo; whether it is a regular file is for read_regular_file to tell.
FsResult<UniqueFd> open_file_at(int dir_fd, const char* name);

// The whole content of an open regular file of at most `limit` bytes. A folder
// gives EISDIR, any other non-regular file EINVAL, a longer file EFBIG (told
// from its size before reading, and again if it grew while being read).
// Reads until end of file: a read that returns fewer bytes than asked is not
// the end (network and FUSE file systems return short reads). `read` is the
// system call, replaceable in tests.
using ReadFunction = ssize_t (*)(int, void*, std::size_t);
FsResult<std::string> read_regular_file(int fd, std::uint64_t limit, ReadFunction read = ::read);

// Last-write time in whole milliseconds since 1970, 0 before 1970.
std::int64_t mtime_ms_of(const struct stat& info);

// Walks `relative` (components split at '/') below `dir_fd` with no-follow
// opens and reads the file at its end as read_regular_file does.
FsResult<std::string> read_file_below(int dir_fd, std::string_view relative, std::uint64_t limit);
// The same walk, giving the opened file at its end (regular or not) unread.
FsResult<UniqueFd> open_file_below(int dir_fd, std::string_view relative);

}  // namespace pelbrook
