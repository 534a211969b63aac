#pragma once
// The host's outgoing side of one page channel. Replies come from any thread
// (the channel's reader, the task threads, the GTK thread) and never wait for
// the web process: each goes straight into the socket when it is free and has
// room, and otherwise into a queue that a writer thread of the channel's own
// drains while the socket takes it. No lock is held while the socket is
// written, so a page that stops reading holds up only the writer thread.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/channel/call_frame.hpp"

namespace pelbrook::channel {

class ReplySender {
 public:
  explicit ReplySender(int fd) : fd_(fd) {}

  // Queues one reply; returns at once. Dropped once the channel is closed.
  void send(std::uint32_t id, ReplyKind kind, std::string text);
  // The same for a byte value, sent from where it lies.
  void send_bytes(std::uint32_t id, std::vector<std::uint8_t> bytes);

  // The writer thread's body: returns once the channel is closed or the socket fails.
  void run_writer();

  // Ends sending: queued replies are dropped and a waiting writer or reader returns.
  void close();
  bool closed();

  // Waits while more than `bytes` of replies are queued (the page is not
  // reading them), so the channel's reader stops taking calls instead of the
  // host holding their replies without bound. false once closed.
  bool wait_for_room(std::size_t bytes);

 private:
  struct Outgoing {
    std::string head;
    std::string text;
    std::vector<std::uint8_t> bytes;  // a byte value's body, in place of text
    std::size_t sent = 0;             // of head and body together
    std::string_view body() const {
      return bytes.empty() ? std::string_view(text)
                           : std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::size_t size() const { return head.size() + body().size(); }
  };
  void enqueue(Outgoing item);
  enum class Wrote { all, blocked, failed };
  Wrote write(Outgoing& item, int flags);
  void end_locked();  // close() with the lock held

  int fd_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Outgoing> queue_;
  std::size_t queued_ = 0;  // bytes left to send of the items in the queue
  bool writing_ = false;    // a thread is writing to the socket outside the lock
  bool closed_ = false;
};

}  // namespace pelbrook::channel
