#include "app/channel/channel_server.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "app/channel/call_frame.hpp"
#include "app/channel/call_payload.hpp"
#include "app/channel/reply_sender.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

// While more replies than this wait for the page, no further call is read:
// a page that calls without reading the answers fills its own memory, not the host's.
constexpr std::size_t kMaxQueuedReplies = std::size_t{64} << 20;

// Reads the socket in large pieces: a call's small fields come out of the
// buffer, so a trivial call costs one receive (and a burst of calls one for
// all), while a large payload goes straight into its own memory.
class FdSource : public channel::ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd), buffer_(kBuffer) {}
  bool read(void* into, std::size_t size) override {
    auto* at = static_cast<char*>(into);
    const std::size_t buffered = std::min(size, end_ - start_);
    if (buffered > 0) std::memcpy(at, buffer_.data() + start_, buffered);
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
  explicit Connection(int fd) : fd_(fd), sender_(fd) {}
  ~Connection() { ::close(fd_); }

  int fd() const { return fd_; }
  channel::ReplySender& sender() { return sender_; }

  // Ends both directions: a waiting reader or writer returns.
  void end() {
    sender_.close();
    ::shutdown(fd_, SHUT_RDWR);
  }

 private:
  int fd_;
  channel::ReplySender sender_;
};

class ChannelReply : public Reply {
 public:
  ChannelReply(std::shared_ptr<Connection> connection, std::uint32_t id)
      : connection_(std::move(connection)), id_(id) {}
  ~ChannelReply() override {
    if (connection_) finish(channel::ReplyKind::rejected, "the call ended without a reply");
  }
  void resolve(std::string json_text) override {
    if (json_text.size() > channel::kMaxReply) {
      finish(channel::ReplyKind::rejected, too_large_text(json_text.size()));
      return;
    }
    finish(channel::ReplyKind::json, std::move(json_text));
  }
  void resolve_bytes(std::vector<std::uint8_t> bytes) override {
    if (bytes.size() > channel::kMaxReply) {
      finish(channel::ReplyKind::rejected, too_large_text(bytes.size()));
      return;
    }
    deliver([&](channel::ReplySender& sender) { sender.send_bytes(id_, std::move(bytes)); });
  }
  void reject(std::string message) override {
    if (message.size() > channel::kMaxReply) message.resize(channel::kMaxReply);
    finish(channel::ReplyKind::rejected, std::move(message));
  }

 private:
  static std::string too_large_text(std::size_t size) {
    return concat("the reply is too large for the page (", size, " bytes)");
  }

  void finish(channel::ReplyKind kind, std::string text) noexcept {
    deliver([&](channel::ReplySender& sender) { sender.send(id_, kind, std::move(text)); });
  }

  // Hands the one reply to the channel's sender.
  template <class Send>
  void deliver(Send send) noexcept {
    auto connection = std::exchange(connection_, nullptr);
    if (!connection) return;
    try {
      send(connection->sender());
    } catch (...) {
      // No memory for the reply's head: the page learns of it as a channel that ended.
      connection->end();
    }
  }

  std::shared_ptr<Connection> connection_;
  std::uint32_t id_;
};

void route_call(channel::CallFrame& frame, const std::shared_ptr<Connection>& connection, CallRouter& router) {
  auto reply = std::make_unique<ChannelReply>(connection, frame.id);
  const bool local = (frame.flags & channel::kLocalPage) != 0;
  try {
    // A call from anywhere else is refused by the router before its payload matters.
    Payload payload = local ? channel::call_payload(frame) : Payload{};
    router.route({local}, std::move(frame.name), std::move(payload), std::move(reply));
  } catch (...) {
    if (reply) reply->reject("the desktop host could not take the call: it ran out of memory");
  }
}

void serve(const std::shared_ptr<Connection>& connection, CallRouter& router) {
  try {
    FdSource source(connection->fd());
    while (connection->sender().wait_for_room(kMaxQueuedReplies)) {
      auto frame = channel::read_call(source);
      if (!frame) break;
      route_call(*frame, connection, router);
    }
  } catch (...) {
    // Out of memory in the middle of a call: the stream cannot be followed past it.
  }
  connection->end();
}

// The channels' threads run detached and are counted, so that none is left
// joinable at exit, whichever way the program ends.
struct Channels {
  std::mutex lock;
  std::condition_variable ended;
  std::vector<std::weak_ptr<Connection>> open;
  std::size_t running = 0;

  // Ends every channel, then waits for their threads (up to `limit`).
  void stop(std::chrono::milliseconds limit) {
    std::unique_lock hold(lock);
    for (auto& weak : open) {
      if (auto connection = weak.lock()) connection->end();
    }
    open.clear();
    ended.wait_for(hold, limit, [&] { return running == 0; });
  }

  void start(std::function<void()> body) {
    {
      std::lock_guard hold(lock);
      ++running;
    }
    try {
      std::thread([this, body = std::move(body)]() mutable {
        try {
          body();
        } catch (...) {
        }
        body = nullptr;  // lets go of the connection before the count says so
        std::lock_guard hold(lock);
        --running;
        std::erase_if(open, [](const std::weak_ptr<Connection>& weak) { return weak.expired(); });
        ended.notify_all();
      }).detach();
    } catch (...) {
      std::lock_guard hold(lock);
      --running;
      throw;
    }
  }

  // An exit that skipped stop_page_channels still ends the channels first.
  ~Channels() { stop(std::chrono::seconds(2)); }
};

Channels& channels() {
  static Channels all;
  return all;
}

}  // namespace

void serve_page_channel(int fd, CallRouter& router) {
  auto connection = std::make_shared<Connection>(fd);
  Channels& all = channels();
  {
    std::lock_guard hold(all.lock);
    all.open.push_back(connection);
  }
  try {
    all.start([connection] { connection->sender().run_writer(); });
    all.start([connection, &router] { serve(connection, router); });
  } catch (...) {
    connection->end();  // no thread to serve it: the page finds the channel closed
  }
}

void stop_page_channels() { channels().stop(std::chrono::hours(1)); }

}  // namespace pelbrook
