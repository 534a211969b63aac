#pragma once
// One started worker process, in a process group of its own, so that stopping
// it also stops whatever it runs under it (npx, tsx). Dropping a worker that
// still runs kills its group and reaps it.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include <boost/asio/awaitable.hpp>

#include "platform/unique_fd.hpp"

namespace pelbrook {

class WorkerChild {
 public:
  WorkerChild() = default;
  WorkerChild(pid_t pid, UniqueFd pidfd) : pid_(pid), pidfd_(std::move(pidfd)) {}
  WorkerChild(WorkerChild&& other) noexcept;
  WorkerChild& operator=(WorkerChild&& other) noexcept;
  ~WorkerChild() { kill_and_reap(); }

  // The exit code once the process has ended and been reaped, without waiting.
  std::optional<std::uint32_t> try_reap();
  // Waits for the process to end, at most `limit` when one is given; gives its
  // exit code when it ended in time, else none.
  boost::asio::awaitable<std::optional<std::uint32_t>> wait_for_exit(
      std::optional<std::chrono::steady_clock::duration> limit);
  // Asks the system to kill the worker's group; true when it has ended or will.
  bool terminate();

 private:
  void kill_and_reap();

  pid_t pid_ = -1;
  UniqueFd pidfd_;  // readable once the process has ended
  bool reaped_ = false;
  std::optional<std::uint32_t> exit_code_;
};

// An exit status as one number: the exit code, or 128 + N for signal N.
std::uint32_t exit_code_of(int wait_status);

}  // namespace pelbrook
