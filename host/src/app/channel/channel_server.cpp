#include "app/channel/channel_server.hpp"

#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "app/channel/call_frame.hpp"
#include "app/channel/call_payload.hpp"

namespace pelbrook {
namespace {

// Reads the socket in large pieces: a call's small fields come out of the
// buffer, so a trivial call costs one receive (and a burst of calls one for
// all), while a large payload goes straight into its own memory.
class FdSource : public channel::ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd), buffer_(kBuffer) {}
  bool read(void* into, std::size_t size) override {
    auto* at = static_cast<char*>(into);
    const std::size_t buffered = std::min(size, end_ - start_);
    std::memcpy(at, buffer_.data() + start_, buffered);
    start_ += buffered;
    at += buffered;
    size -= buffered;
    if (size >= kBuffer) return receive(at, size, MSG_WAITALL);
    while (size > 0) {
      start_ = 0;
      end_ = 0;
      std::size_t got = 0;
      if (!receive_some(buffer_.data(), kBuffer, got)) return false;
      end_ = got;
      const std::size_t take = std::min(size, end_);
      std::memcpy(at, buffer_.data(), take);
      start_ = take;
      at += take;
      size -= take;
    }
    return true;
  }

 private:
  static constexpr std::size_t kBuffer = std::size_t{64} << 10;

  bool receive_some(char* at, std::size_t size, std::size_t& got) {
    for (;;) {
      const ssize_t n = ::recv(fd_, at, size, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      got = static_cast<std::size_t>(n);
      return true;
    }
  }

  bool receive(char* at, std::size_t size, int flags) {
    while (size > 0) {
      const ssize_t got = ::recv(fd_, at, size, flags);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      at += got;
      size -= static_cast<std::size_t>(got);
    }
    return true;
  }

  int fd_;
  std::vector<char> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

class Connection {
 public:
  explicit Connection(int fd) : fd_(fd) {}
  ~Connection() { ::close(fd_); }

  int fd() const { return fd_; }

  // Replies come from any thread; each goes out whole before the next. The
  // text goes from where it lies: a large reply is not copied into a frame.
  void send(std::uint32_t id, bool ok, std::string_view text) {
    std::string head = channel::reply_head(id, ok, text.size());
    iovec pieces[2] = {{head.data(), head.size()}, {const_cast<char*>(text.data()), text.size()}};
    std::size_t index = 0;
    std::lock_guard lock(write_);
    while (index < 2) {
      msghdr message{};
      message.msg_iov = pieces + index;
      message.msg_iovlen = 2 - index;
      const ssize_t put = ::sendmsg(fd_, &message, MSG_NOSIGNAL);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return;  // the web process is gone; nobody waits for the reply
      auto left = static_cast<std::size_t>(put);
      while (index < 2 && left >= pieces[index].iov_len) left -= pieces[index++].iov_len;
      if (index < 2) {
        pieces[index].iov_base = static_cast<char*>(pieces[index].iov_base) + left;
        pieces[index].iov_len -= left;
      }
    }
  }

 private:
  int fd_;
  std::mutex write_;
};

class ChannelReply : public Reply {
 public:
  ChannelReply(std::shared_ptr<Connection> connection, std::uint32_t id)
      : connection_(std::move(connection)), id_(id) {}
  ~ChannelReply() override {
    if (connection_) connection_->send(id_, false, "the call ended without a reply");
  }
  void resolve(std::string json_text) override { finish(true, json_text); }
  void reject(std::string message) override { finish(false, message); }

 private:
  void finish(bool ok, std::string_view text) {
    if (auto connection = std::exchange(connection_, nullptr)) connection->send(id_, ok, text);
  }

  std::shared_ptr<Connection> connection_;
  std::uint32_t id_;
};

void serve(std::shared_ptr<Connection> connection, CallRouter& router) {
  FdSource source(connection->fd());
  while (auto frame = channel::read_call(source)) {
    Payload payload = channel::call_payload(*frame);
    auto reply = std::make_unique<ChannelReply>(connection, frame->id);
    router.route({(frame->flags & channel::kLocalPage) != 0}, std::move(frame->name), std::move(payload),
                 std::move(reply));
  }
  ::shutdown(connection->fd(), SHUT_RDWR);
}

struct Channels {
  std::mutex lock;
  std::vector<std::weak_ptr<Connection>> open;
  std::vector<std::thread> threads;
};

Channels& channels() {
  static Channels all;
  return all;
}

}  // namespace

void serve_page_channel(int fd, CallRouter& router) {
  auto connection = std::make_shared<Connection>(fd);
  Channels& all = channels();
  std::lock_guard lock(all.lock);
  all.open.push_back(connection);
  all.threads.emplace_back(serve, std::move(connection), std::ref(router));
}

void stop_page_channels() {
  Channels& all = channels();
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(all.lock);
    for (auto& weak : all.open) {
      if (auto connection = weak.lock()) ::shutdown(connection->fd(), SHUT_RDWR);
    }
    all.open.clear();
    threads.swap(all.threads);
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace pelbrook
