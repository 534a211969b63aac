#include "bridge/worker_child.hpp"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/this_coro.hpp>

#include "bridge/one_shot.hpp"

namespace pelbrook {

WorkerChild::WorkerChild(WorkerChild&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      pidfd_(std::move(other.pidfd_)),
      reaped_(other.reaped_),
      exit_code_(other.exit_code_) {}

WorkerChild& WorkerChild::operator=(WorkerChild&& other) noexcept {
  if (this != &other) {
    kill_and_reap();
    pid_ = std::exchange(other.pid_, -1);
    pidfd_ = std::move(other.pidfd_);
    reaped_ = other.reaped_;
    exit_code_ = other.exit_code_;
  }
  return *this;
}

std::uint32_t exit_code_of(int wait_status) {
  if (WIFSIGNALED(wait_status)) return 128u + static_cast<std::uint32_t>(WTERMSIG(wait_status));
  return static_cast<std::uint32_t>(WEXITSTATUS(wait_status));
}

std::optional<std::uint32_t> WorkerChild::try_reap() {
  if (reaped_ || pid_ <= 0) return exit_code_;
  int status = 0;
  const pid_t result = ::waitpid(pid_, &status, WNOHANG);
  if (result == pid_) {
    reaped_ = true;
    exit_code_ = exit_code_of(status);
  } else if (result < 0 && errno == ECHILD) {
    reaped_ = true;  // reaped elsewhere: ended, code unknown, and its id no longer ours to signal
  }
  return exit_code_;
}

boost::asio::awaitable<std::optional<std::uint32_t>> WorkerChild::wait_for_exit(
    std::optional<std::chrono::steady_clock::duration> limit) {
  if (auto code = try_reap(); code || reaped_) co_return code;
  if (!pidfd_) co_return std::nullopt;
  auto executor = co_await boost::asio::this_coro::executor;
  boost::asio::posix::stream_descriptor watch(executor, pidfd_.get());
  auto channel = make_one_shot<bool>();
  watch.async_wait(boost::asio::posix::stream_descriptor::wait_read,
                   [sender = std::move(channel.first)](const boost::system::error_code& error) mutable {
                     if (!error) sender.send(true);
                   });
  // An end that came before the wait was registered would never wake it.
  if (auto code = try_reap(); code || reaped_) {
    watch.release();
    co_return code;
  }
  std::optional<bool> ended;
  if (limit) {
    ended = co_await channel.second.receive_for(*limit);
  } else {
    ended = co_await channel.second.receive();
  }
  watch.release();  // the descriptor stays ours; a wait still pending ends as cancelled
  if (!ended) co_return std::nullopt;
  co_return try_reap();
}

bool WorkerChild::terminate() {
  if (reaped_ || pid_ <= 0) return true;
  if (::kill(-pid_, SIGKILL) == 0) return true;
  return errno == ESRCH;
}

void WorkerChild::kill_and_reap() {
  if (pid_ <= 0) return;
  // Wait only for a process that is sure to end: one the kill reached.
  if (!try_reap() && !reaped_ && ::kill(-pid_, SIGKILL) == 0) {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
  pidfd_.reset();
}

}  // namespace pelbrook
