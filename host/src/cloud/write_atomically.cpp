#include "cloud/write_atomically.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os_error.hpp"
#include "platform/unique_fd.hpp"

namespace pelbrook {
namespace {

bool write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool fsync_retrying(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

std::expected<void, std::string> write_file_atomically(int dir_fd, const std::string& temporary_name,
                                                       std::string_view content, const std::string& target_name) {
  UniqueFd file(::openat(dir_fd, temporary_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!file) return std::unexpected(os_error_text(errno));
  if (!write_all(file.get(), content) || !fsync_retrying(file.get()) ||
      ::renameat(dir_fd, temporary_name.c_str(), dir_fd, target_name.c_str()) != 0) {
    const int error = errno;
    ::unlinkat(dir_fd, temporary_name.c_str(), 0);
    return std::unexpected(os_error_text(error));
  }
  file.reset();
  // The rename is durable only once the folder's entries are on disk; the file
  // is in place either way, but the caller must not be told it is safe.
  if (!fsync_retrying(dir_fd)) return std::unexpected(os_error_text(errno));
  return {};
}

}  // namespace pelbrook
