/*
 * Sends one request to the worker and waits for its answer. A worker is started if needed, the
 * request gets an id and a one-shot channel, and its line is written. The slot lock covers
 * registering and writing but not the wait for the reply, so several requests can be outstanding
 * at once.
 */
#include "bridge/bridge_request.hpp"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include <boost/asio/buffer.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

#include "bridge/line_protocol.hpp"
#include "bridge/worker_start.hpp"
#include "platform/os_error.hpp"

namespace pelbrook {
namespace {

namespace asio = boost::asio;

// Writes every byte to the worker's non-blocking input: straight away while
// the pipe has room, else by waiting for room.
asio::awaitable<std::error_code> write_whole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      // A write may take part of the line: with 10 bytes and 6 accepted, the last 4 go round
      // again.
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      auto executor = co_await asio::this_coro::executor;
      // The descriptor would close the fd when destroyed, hence the release below. The
      // asynchronous write sends the whole remainder, so there is no return to the loop.
      asio::posix::stream_descriptor pipe(executor, fd);
      boost::system::error_code error;
      auto rest = asio::buffer(bytes.data(), bytes.size());
      auto token = asio::redirect_error(asio::use_awaitable, error);
      co_await asio::async_write(pipe, rest, token);
      pipe.release();  // the fd stays the record's
      co_return std::error_code(error.value(), std::system_category());
    } else {
      // A write of zero bytes is reported as an error rather than retried forever.
      co_return written < 0 ? std::error_code(errno, std::system_category())
                            : std::make_error_code(std::errc::io_error);
    }
  }
  co_return std::error_code();
}

// Registers the request and writes its line, as one step under the
// worker-slot lock, so lines never interleave and ids arrive in order.
asio::awaitable<std::expected<OneShotReceiver<ReplyOutcome>, std::string>> send_request(BridgeHandle& handle,
                                                                                        const std::string& method,
                                                                                        const Json& params) {
  auto slot = co_await handle.process.lock();
  // The worker may have been shut down between the start and this lock.
  if (!*slot) co_return std::unexpected(std::string("bridge not started"));
  BridgeProcess& worker = **slot;
  const std::uint64_t id = worker.next_id.fetch_add(1);
  auto channel = make_one_shot<ReplyOutcome>();
  {
    auto requests = co_await worker.pending->lock();
    // Registered before the write, as a fast worker can reply before the write returns.
    requests->emplace(id, std::move(channel.first));
  }
  // The pending lock is free again here, so other tasks can use the map while a full pipe holds
  // this one up.
  const std::string line = request_line(id, method, params);
  const std::error_code error = co_await write_whole(worker.stdin_fd.get(), line);
  if (error) co_return std::unexpected(os_error_text(error));
  co_return std::move(channel.second);
}

}  // namespace

asio::awaitable<CommandResult> bridge_request(const std::shared_ptr<const AppHandle>& app,
                                              const std::shared_ptr<BridgeHandle>& handle, const std::string& method,
                                              const std::optional<Json>& params) {
  auto started = co_await start_bridge(app, handle);
  if (!started) co_return fail(std::move(started.error()));
  const Json sent_params = params ? *params : Json(nullptr);
  auto sent = co_await send_request(*handle, method, sent_params);
  if (!sent) co_return fail(std::move(sent.error()));
  std::optional<ReplyOutcome> outcome = co_await sent->receive();
  // An empty outcome means that the sending half went away without an answer, as when the worker's
  // pending map is destroyed.
  if (!outcome) co_return fail("bridge response channel dropped");
  co_return std::move(*outcome);
}

}  // namespace pelbrook
