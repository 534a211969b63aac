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

// An unnamed file holding `content`, read from its start.
UniqueFd file_holding(const std::string& content) {
  char name[] = "/tmp/pelbrook-read-XXXXXX";
  UniqueFd file(::mkstemp(name));
  ::unlink(name);
  if (file && ::write(file.get(), content.data(), content.size()) == static_cast<ssize_t>(content.size())) {
    ::lseek(file.get(), 0, SEEK_SET);
  }
  return file;
}

TEST(ReadRegularFile, ShortReadsAreNotTheEndOfTheFile) {
  const std::string content = "a whole file that arrives in short pieces\n";
  UniqueFd file = file_holding(content);
  ASSERT_TRUE(file);
  EXPECT_EQ(read_regular_file(file.get(), 1024, short_read), content);

  // The size limit still holds when the pieces are short.
  ASSERT_EQ(::lseek(file.get(), 0, SEEK_SET), 0);
  EXPECT_EQ(read_regular_file(file.get(), 10, short_read).error(), std::errc::file_too_large);
}

// A file that another writer lengthens once the size has been taken: its first read appends.
std::string grown_tail;
ssize_t read_while_growing(int fd, void* buffer, std::size_t length) {
  if (!grown_tail.empty()) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    (void)::pwrite(fd, grown_tail.data(), grown_tail.size(), ::lseek(fd, 0, SEEK_END));
    ::lseek(fd, at, SEEK_SET);
    grown_tail.clear();
  }
  return short_read(fd, buffer, length);
}

TEST(ReadRegularFile, AFileThatGrowsWhileReadIsReadWholeOrRefusedPastTheLimit) {
  const std::string head = "the size seen\n";
  UniqueFd file = file_holding(head);
  ASSERT_TRUE(file);
  const std::string tail(100, 't');
  grown_tail = tail;
  EXPECT_EQ(read_regular_file(file.get(), 1024, read_while_growing), head + tail);

  ASSERT_EQ(::ftruncate(file.get(), static_cast<off_t>(head.size())), 0);
  ASSERT_EQ(::lseek(file.get(), 0, SEEK_SET), 0);
  grown_tail = tail;
  EXPECT_EQ(read_regular_file(file.get(), 64, read_while_growing).error(), std::errc::file_too_large);
}

}  // namespace
}  // namespace pelbrook
