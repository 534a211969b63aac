#pragma once
// A nameless temporary file for large downloads and unpacked archives, and a
// read-only mapping of a whole file: the bytes stay in the page cache, which
// the system can drop, instead of in the program's own memory.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "platform/unique_fd.hpp"

namespace pelbrook {

// A file in the temporary folder that has no name, so nothing is left behind.
std::expected<UniqueFd, std::string> scratch_file();

// Writes all of `bytes` at the file's position.
std::expected<void, std::string> append_to(int fd, std::string_view bytes);

class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // The file's whole content as it is now.
  static std::expected<MappedFile, std::string> of(int fd);
  std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace pelbrook
