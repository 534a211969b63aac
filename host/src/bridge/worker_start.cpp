/*
 * Starts a worker when the slot is empty: it opens the log, resolves the launch spec, spawns the
 * process, starts its two readers and stores the record. The slot's lock is held throughout, so
 * concurrent calls take turns. A failure to resolve or to spawn is written to the log, noted in
 * the diagnostics and returned, and leaves the slot empty for a later attempt.
 */
#include "bridge/worker_start.hpp"

#include <cstdio>

#include "bridge/output_readers.hpp"
#include "bridge/worker_log.hpp"
#include "bridge/worker_spawn.hpp"
#include "platform/os_error.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

// The text between double quotes, with backslashes, quotes and control
// characters escaped, so that the program reads unambiguously in the message.
std::string debug_quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '\\':
        quoted += "\\\\";
        break;
      case '"':
        quoted += "\\\"";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '\0':
        quoted += "\\0";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char escape[16];
          std::snprintf(escape, sizeof escape, "\\u{%x}", static_cast<unsigned>(static_cast<unsigned char>(c)));
          quoted += escape;
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "\"";
}

}  // namespace

std::string spawn_failure_text(const WorkerLaunchSpec& spec, const SpawnFailure& failure) {
  if (failure.in_working_folder) {
    return concat("failed to spawn bridge (", debug_quoted(spec.program), "): cannot enter its working folder ",
                  debug_quoted(spec.cwd.string()), ": ", os_error_text(failure.error));
  }
  return concat("failed to spawn bridge (", debug_quoted(spec.program), "): ", os_error_text(failure.error));
}

boost::asio::awaitable<std::expected<void, std::string>> start_bridge(const std::shared_ptr<const AppHandle>& app,
                                                                      const std::shared_ptr<BridgeHandle>& handle) {
  auto slot = co_await handle->process.lock();
  // A worker already in the slot counts as success, so a caller that waited for the lock does not
  // start a second one.
  if (*slot) co_return std::expected<void, std::string>();

  // Opened before the launch is resolved, so that a failed resolution can be logged too.
  WorkerLog log = co_await open_bridge_log(*app);
  auto spec = co_await resolve_launch(*app, handle->launch_inputs);
  if (!spec) {
    const std::string line = "[host] bridge resolution failed: " + spec.error();
    co_await append_bridge_log_line(*app->runtime, log, line);
    {
      // The diagnostics lock is taken while the slot's lock is held. Code that needs both must
      // keep this order, or the two could wait on each other.
      auto diagnostics = co_await handle->diagnostics.lock();
      record_resolution_failure(*diagnostics, spec.error());
    }
    co_return std::unexpected(spec.error());
  }
  {
    auto diagnostics = co_await handle->diagnostics.lock();
    // Recorded before the spawn, so the diagnostics tell what was tried even when the program does
    // not start.
    record_launch(*diagnostics, *spec);
  }

  auto spawned = spawn_worker(*spec, app->runtime->tasks());
  if (!spawned) {
    const std::string message = spawn_failure_text(*spec, spawned.error());
    const std::string line = "[host] " + message;
    co_await append_bridge_log_line(*app->runtime, log, line);
    {
      auto diagnostics = co_await handle->diagnostics.lock();
      diagnostics->last_error = message;
    }
    co_return std::unexpected(message);
  }

  // One map is shared by the stdout reader and the record. Its address also identifies the worker:
  // the exit path compares it to avoid taking a newer worker's record.
  auto pending = std::make_shared<PendingRequests>();
  auto tail = std::make_shared<SharedStderrTail>();
  tail->tail = new_stderr_tail(kStderrTailLimit);
  // The stderr reader gets the sender and the stdout reader the receiver; through it the log,
  // moved away below, comes back for the exit message.
  auto stderr_done = make_one_shot<WorkerLog>();
  // Both readers start before the record is stored, while the lock is held:
  // a worker that ends at once has its exit path wait for the lock and then
  // find the record.
  app->runtime->spawn(
      run_stderr_reader(app, std::move(spawned->stderr_pipe), std::move(log), tail, std::move(stderr_done.first)));
  app->runtime->spawn(
      run_stdout_reader(app, std::move(spawned->stdout_pipe), pending, handle, std::move(stderr_done.second), tail));
  *slot = std::make_unique<BridgeProcess>(std::move(spawned->stdin_fd), pending, std::move(spawned->child));
  co_return std::expected<void, std::string>();
}

}  // namespace pelbrook
