#include "platform/file_entry.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

namespace pelbrook {
namespace {

// As a network or FUSE file system may answer: never more than 7 bytes at a time.
ssize_t short_read(int fd, void* buffer, std::size_t length) {
  return ::read(fd, buffer, std::min<std::size_t>(length, 7));
}

TEST(ReadRegularFile, ShortReadsAreNotTheEndOfTheFile) {
  char name[] = "/tmp/pelbrook-short-read-XXXXXX";
  UniqueFd file(::mkstemp(name));
  ASSERT_TRUE(file);
  ::unlink(name);
  const std::string content = "a whole file that arrives in short pieces\n";
  ASSERT_EQ(::write(file.get(), content.data(), content.size()), static_cast<ssize_t>(content.size()));
  ASSERT_EQ(::lseek(file.get(), 0, SEEK_SET), 0);
  EXPECT_EQ(read_regular_file(file.get(), 1024, short_read), content);

  // The size limit still holds when the pieces are short.
  ASSERT_EQ(::lseek(file.get(), 0, SEEK_SET), 0);
  EXPECT_EQ(read_regular_file(file.get(), 10, short_read).error(), std::errc::file_too_large);
}

}  // namespace
}  // namespace pelbrook
