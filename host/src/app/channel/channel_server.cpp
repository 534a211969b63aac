#include "app/channel/channel_server.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

#include "app/channel/call_frame.hpp"
#include "app/channel/call_payload.hpp"

namespace pelbrook {
namespace {

class FdSource : public channel::ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  bool read(void* into, std::size_t size) override {
    auto* at = static_cast<char*>(into);
    while (size > 0) {
      const ssize_t got = ::recv(fd_, at, size, MSG_WAITALL);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      at += got;
      size -= static_cast<std::size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
};

class Connection {
 public:
  explicit Connection(int fd) : fd_(fd) {}
  ~Connection() { ::close(fd_); }

  int fd() const { return fd_; }

  // Replies come from any thread; each goes out whole before the next.
  void send(std::uint32_t id, bool ok, std::string_view text) {
    const std::string frame = channel::reply_frame(id, ok, text);
    std::lock_guard lock(write_);
    std::size_t sent = 0;
    while (sent < frame.size()) {
      const ssize_t put = ::send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return;  // the web process is gone; nobody waits for the reply
      sent += static_cast<std::size_t>(put);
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
