/*
 * Lists an open folder through a duplicate descriptor, handing each name and its recorded kind to
 * a callback. Entries already visited stay visited when a later read fails; the error is returned
 * after the stream is closed.
 */
#include "platform/dir_listing.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pelbrook {
namespace {

std::optional<EntryKind> kind_of_dirent(unsigned char type) {
  switch (type) {
    case DT_LNK:
      return EntryKind::link;
    case DT_DIR:
      return EntryKind::directory;
    case DT_REG:
      return EntryKind::file;
    case DT_UNKNOWN:
      return std::nullopt;
    default:
      return EntryKind::other;
  }
}

}  // namespace

std::error_code for_each_entry(int dir_fd, const std::function<void(const ListedEntry&)>& visit) {
  // The stream gets its own descriptor, so the caller's stays usable for openat.
  const int own = ::fcntl(dir_fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return {errno, std::system_category()};
  // On success the stream owns `own`, and closedir closes it. The duplicate shares its read
  // position with dir_fd, hence the rewind before reading.
  DIR* stream = ::fdopendir(own);
  if (stream == nullptr) {
    const int error = errno;
    ::close(own);
    return {error, std::system_category()};
  }
  ::rewinddir(stream);
  std::error_code failure;
  for (;;) {
    // readdir returns null both at the end and on failure. Only errno tells them apart, and
    // `visit` may have left a value there.
    errno = 0;
    const dirent* entry = ::readdir(stream);
    if (entry == nullptr) {
      if (errno != 0) failure = {errno, std::system_category()};
      break;
    }
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    visit(ListedEntry{name, kind_of_dirent(entry->d_type)});
  }
  ::closedir(stream);
  return failure;
}

}  // namespace pelbrook
