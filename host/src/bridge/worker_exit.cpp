/*
 * Winds up one worker after its output has ended. The record is taken out of the slot first, then
 * the process and the stderr reader are given limited time to finish, so that the exit code and
 * the tail are as complete as possible. The message built from them goes to the log, to each
 * waiting request and to the diagnostics.
 */
#include "bridge/worker_exit.hpp"

#include "bridge/exit_message.hpp"

namespace pelbrook {
namespace {

// The record of this very worker, recognised by its pending map; a newer
// worker's record stays where it is.
boost::asio::awaitable<std::unique_ptr<BridgeProcess>> take_own_record(
    BridgeHandle& handle, const std::shared_ptr<PendingRequests>& pending) {
  auto slot = co_await handle.process.lock();
  // Moving the record out leaves the slot null, which start_bridge reads as leave to start another
  // worker.
  if (*slot && (*slot)->pending == pending) co_return std::move(*slot);
  co_return nullptr;
}

std::string compose_exit_message(std::optional<std::uint32_t> exit_code, SharedStderrTail& shared) {
  std::optional<std::string> first_fatal;
  std::deque<std::string> lines;
  {
    // Only the copying happens under the lock, so the stderr reader is not held up while the
    // message is composed.
    std::lock_guard guard(shared.mutex);
    first_fatal = shared.tail.first_fatal;
    lines = shared.tail.lines;
  }
  return describe_bridge_exit(exit_code, first_fatal, lines);
}

}  // namespace

boost::asio::awaitable<void> run_worker_exit(const AppHandle& app, BridgeHandle& handle,
                                             const std::shared_ptr<PendingRequests>& pending,
                                             OneShotReceiver<WorkerLog>& stderr_done, SharedStderrTail& tail) {
  std::unique_ptr<BridgeProcess> record = co_await take_own_record(handle, pending);
  std::optional<std::uint32_t> exit_code;
  if (record) exit_code = co_await record->child.wait_for_exit(kWorkerExitWait);
  record.reset();  // closes its input and kills it if it still runs

  // This comes after the record is dropped: a worker killed there no longer holds its stderr open.
  // If the log does not come back in time, the message uses the tail as it stands and is not
  // logged.
  std::optional<WorkerLog> log = co_await stderr_done.receive_for(kStderrDrainWait);
  const std::string message = compose_exit_message(exit_code, tail);
  if (log) {
    const std::string line = "[host] " + message;
    co_await append_bridge_log_line(*app.runtime, *log, line);
  }
  {
    auto requests = co_await pending->lock();
    for (auto& [id, slot] : *requests) slot.send(std::unexpected(message));
    requests->clear();
  }
  {
    auto diagnostics = co_await handle.diagnostics.lock();
    diagnostics->last_error = message;
  }
  handle.note("[bridge] stdout closed");
}

}  // namespace pelbrook
