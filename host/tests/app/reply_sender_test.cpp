/*
 * Runs a ReplySender over one end of a Unix stream socket pair, while the other end plays the page
 * and takes the frames apart with a ReplyReader. In each test run_writer has a thread of its own,
 * and replies are queued from other threads. The tests cover sends that outrun the page, byte
 * values among text replies, and waiting for room. Each test closes the sender before it joins the
 * writer thread.
 */
#include "app/channel/reply_sender.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "app/channel/reply_reader.hpp"

namespace pelbrook::channel {
namespace {

class ReplySenderOverSocket : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends_), 0); }
  void TearDown() override {
    for (int end : ends_) ::close(end);
  }

  // Everything the page's end receives until `count` replies are complete.
  std::vector<ReplyFrame> receive(std::size_t count) {
    // The reader lives for this one call, so bytes of a later frame picked up by the last recv are
    // lost with it. Callers therefore ask for everything they expect at once.
    ReplyReader reader;
    std::vector<ReplyFrame> got;
    while (got.size() < count) {
      const auto space = reader.space();
      const ssize_t n = ::recv(ends_[1], space.data(), space.size(), 0);
      // Zero is the end of the stream and -1 an error; either one, or bytes the reader refuses,
      // ends the loop early. The result can then be shorter than `count`, so callers check its
      // size.
      if (n <= 0 || !reader.received(static_cast<std::size_t>(n), got)) break;
    }
    return got;
  }

  int ends_[2] = {-1, -1};
};

TEST_F(ReplySenderOverSocket, RepliesNeverWaitForAPageThatIsNotReading) {
  ReplySender sender(ends_[0]);
  std::thread writer([&] { sender.run_writer(); });
  const std::string large(8 << 20, 'x');
  // Far more than the socket holds, from two threads, while nothing reads: were a
  // send to wait for the page, this would not finish until the page reads below.
  auto sent = std::async(std::launch::async, [&] {
    std::thread other([&] {
      // 500 small replies here and 6 large ones below make the 506 that are read back.
      for (std::uint32_t id = 100; id < 600; ++id) sender.send(id, ReplyKind::rejected, "refused");
    });
    for (std::uint32_t id = 1; id <= 6; ++id) sender.send(id, ReplyKind::json, large);
    other.join();
  });
  // Should the sends block after all, this check fails but the test goes on to read, which lets
  // them finish.
  EXPECT_EQ(sent.wait_for(std::chrono::seconds(60)), std::future_status::ready);

  const auto got = receive(506);
  ASSERT_EQ(got.size(), 506u);
  std::uint32_t next_large = 1;
  std::uint32_t next_small = 100;
  // The two threads may interleave in any way, so each has its own counter, picked by `ok`.
  for (const ReplyFrame& reply : got) {
    // Each thread's replies keep their order, and every frame arrives whole.
    if (reply.ok) {
      EXPECT_EQ(reply.id, next_large++);
      EXPECT_EQ(reply.text.size(), large.size());
    } else {
      EXPECT_EQ(reply.id, next_small++);
      EXPECT_EQ(reply.text.view(), "refused");
    }
  }
  sent.get();
  sender.close();
  writer.join();
}

TEST_F(ReplySenderOverSocket, AByteValueGoesAsItsBytesBesideTextReplies) {
  ReplySender sender(ends_[0]);
  std::thread writer([&] { sender.run_writer(); });
  std::vector<std::uint8_t> file(3 << 20);
  // 31 is odd, so the pattern runs through all 256 byte values before it repeats, zero bytes and
  // invalid UTF-8 among them.
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 31);
  sender.send(1, ReplyKind::json, "null");
  sender.send_bytes(2, file);
  sender.send(3, ReplyKind::rejected, "not found");
  const auto got = receive(3);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(std::tuple(got[0].ok, got[0].bytes, got[0].text.view()), std::tuple(true, false, "null"));
  EXPECT_EQ(std::tuple(got[1].id, got[1].ok, got[1].bytes), std::tuple(2u, true, true));
  EXPECT_EQ(got[1].text.view(), std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
  EXPECT_EQ(std::tuple(got[2].ok, got[2].bytes, got[2].text.view()), std::tuple(false, false, "not found"));
  sender.close();
  writer.join();
}

TEST_F(ReplySenderOverSocket, TheReaderWaitsForRoomUntilThePageReadsOrTheChannelCloses) {
  ReplySender sender(ends_[0]);
  std::thread writer([&] { sender.run_writer(); });
  for (std::uint32_t id = 1; id <= 4; ++id) sender.send(id, ReplyKind::json, std::string(4 << 20, 'x'));
  // The page reads on its own thread because the wait below holds this one until the backlog is
  // gone.
  std::thread page([&] { EXPECT_EQ(receive(4).size(), 4u); });
  EXPECT_TRUE(sender.wait_for_room(0));  // everything was taken
  page.join();

  for (std::uint32_t id = 5; id <= 8; ++id) sender.send(id, ReplyKind::json, std::string(4 << 20, 'x'));
  // Nobody reads these 16 MiB, so the wait below can end only through close(). The shutdown
  // releases a writer that is stuck on the full socket, without which the join could hang.
  std::thread closer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sender.close();
    ::shutdown(ends_[0], SHUT_RDWR);
  });
  EXPECT_FALSE(sender.wait_for_room(1024));
  closer.join();
  writer.join();
  EXPECT_TRUE(sender.closed());
  sender.send(9, ReplyKind::json, "dropped");  // after the end, a reply goes nowhere and does not block
}

}  // namespace
}  // namespace pelbrook::channel
