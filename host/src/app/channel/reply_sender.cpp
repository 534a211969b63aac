/*
 * Puts framed replies on a socket in the order they were accepted. A reply first gets one
 * non-blocking try on the sending thread; whatever does not fit goes to the queue that run_writer
 * drains with blocking writes. The lock guards the queue, queued_ and writing_, which marks the
 * one thread that may use the socket while the lock is released.
 */
#include "app/channel/reply_sender.hpp"

#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>

#include "app/channel/call_frame.hpp"

namespace pelbrook::channel {

ReplySender::Wrote ReplySender::write(Outgoing& item, int flags) {
  while (item.sent < item.size()) {
    iovec pieces[2];
    std::size_t count = 0;
    // iovec takes no const memory; nothing is written through it.
    char* body = const_cast<char*>(item.body().data());
    const std::size_t body_size = item.body().size();
    // Sends what is left of head and body in one call. With a 10-byte head and a 100-byte body,
    // sent = 30 skips the head and resumes at body offset 20 with 80 bytes left.
    if (item.sent < item.head.size()) {
      pieces[count++] = {item.head.data() + item.sent, item.head.size() - item.sent};
      if (body_size > 0) pieces[count++] = {body, body_size};
    } else {
      const std::size_t at = item.sent - item.head.size();
      pieces[count++] = {body + at, body_size - at};
    }
    msghdr message{};
    message.msg_iov = pieces;
    message.msg_iovlen = count;
    // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of a SIGPIPE that could end
    // the process.
    const ssize_t put = ::sendmsg(fd_, &message, flags | MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Wrote::blocked;
    if (put <= 0) return Wrote::failed;
    item.sent += static_cast<std::size_t>(put);
  }
  return Wrote::all;
}

void ReplySender::send(std::uint32_t id, ReplyKind kind, std::string text) {
  enqueue({reply_head(id, kind, text.size()), std::move(text), {}});
}

void ReplySender::send_bytes(std::uint32_t id, std::vector<std::uint8_t> bytes) {
  enqueue({reply_head(id, ReplyKind::bytes, bytes.size()), {}, std::move(bytes)});
}

void ReplySender::enqueue(Outgoing item) {
  std::unique_lock hold(lock_);
  if (closed_) return;
  // An item also queues behind a write in progress, since a partly sent frame must be finished
  // before another starts.
  if (writing_ || !queue_.empty()) {
    queued_ += item.size();
    queue_.push_back(std::move(item));
    changed_.notify_all();
    return;
  }
  // Nobody is writing: try the socket at once, without waiting on it.
  writing_ = true;
  hold.unlock();
  const Wrote wrote = write(item, MSG_DONTWAIT);
  hold.lock();
  writing_ = false;
  if (wrote == Wrote::failed) {
    end_locked();
  } else if (wrote == Wrote::blocked) {
    queued_ += item.size() - item.sent;
    // To the front, not the back: part of this frame may already be on the wire, and others may
    // have queued meanwhile.
    queue_.push_front(std::move(item));
  }
  changed_.notify_all();
}

void ReplySender::run_writer() {
  std::unique_lock hold(lock_);
  for (;;) {
    changed_.wait(hold, [&] { return closed_ || (!writing_ && !queue_.empty()); });
    if (closed_) return;
    Outgoing item = std::move(queue_.front());
    queue_.pop_front();
    const std::size_t left = item.size() - item.sent;
    writing_ = true;
    hold.unlock();
    const Wrote wrote = write(item, 0);
    hold.lock();
    writing_ = false;
    // Closing has already zeroed queued_, so subtracting here would wrap it round.
    if (closed_) return;
    queued_ -= left;
    if (wrote != Wrote::all) end_locked();
    changed_.notify_all();
  }
}

void ReplySender::end_locked() {
  closed_ = true;
  queue_.clear();
  queued_ = 0;
  changed_.notify_all();
}

void ReplySender::close() {
  std::lock_guard hold(lock_);
  end_locked();
}

bool ReplySender::closed() {
  std::lock_guard hold(lock_);
  return closed_;
}

bool ReplySender::wait_for_room(std::size_t bytes) {
  std::unique_lock hold(lock_);
  changed_.wait(hold, [&] { return closed_ || queued_ <= bytes; });
  return !closed_;
}

}  // namespace pelbrook::channel
