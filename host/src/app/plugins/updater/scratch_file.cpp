/*
 * Provides temporary file storage and read-only access to it: one function opens a file without a
 * name, another appends bytes to a descriptor, and MappedFile maps what the file then holds. The
 * size is taken when the mapping is made, so the writing has to be finished before that.
 */
#include "app/plugins/updater/scratch_file.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "platform/folders.hpp"
#include "platform/os_error.hpp"
#include "util/concat.hpp"

namespace pelbrook {

std::expected<UniqueFd, std::string> scratch_file() {
  const std::string folder = temp_dir().string();
  UniqueFd file(::open(folder.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600));
  if (!file) {
    // File systems without nameless files: make one and remove its name.
    std::string pattern = concat(folder, "/pelbrook-update-XXXXXX");
    file.reset(::mkostemp(pattern.data(), O_CLOEXEC));
    // mkostemp has replaced the X's in `pattern` with the name it chose, so this removes the right
    // file; the open descriptor keeps the content alive.
    if (file) ::unlink(pattern.c_str());
  }
  if (!file) return std::unexpected(concat("no room for the update in ", folder, ": ", os_error_text(errno)));
  return file;
}

std::expected<void, std::string> append_to(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // A write may take only part of the bytes, so the loop goes on with the rest. A result of 0
    // counts as a failure, which keeps the loop from spinning.
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return std::unexpected(concat("cannot store the update: ", os_error_text(errno ? errno : EIO)));
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// The source is left null, so its destructor does not unmap the region a second time.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    this->~MappedFile();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

MappedFile::~MappedFile() {
  if (data_) ::munmap(data_, size_);
}

std::expected<MappedFile, std::string> MappedFile::of(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::unexpected(concat("cannot read the update: ", os_error_text(errno)));
  MappedFile mapped;
  // mmap refuses a length of zero, so an empty file gives an empty MappedFile.
  if (info.st_size == 0) return mapped;
  void* data = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  if (data == MAP_FAILED) return std::unexpected(concat("cannot read the update: ", os_error_text(errno)));
  mapped.data_ = data;
  mapped.size_ = static_cast<std::size_t>(info.st_size);
  return mapped;
}

}  // namespace pelbrook
