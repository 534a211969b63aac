/*
 * Writes a worker's log without reporting errors to the caller: an empty WorkerLog stands for a
 * log that could not be opened or has failed, and appending to it does nothing. The file work
 * blocks, so the two coroutines pass it to the runtime's blocking pool and await the result.
 */
#include "bridge/worker_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace pelbrook {
namespace {

namespace fs = std::filesystem;

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // An interrupted write is retried; this test must precede the next, which treats a negative
    // result as failure.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    // A write may take only part of the bytes, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

void WorkerLog::append_line(std::string_view line) {
  if (!file_) return;
  // One write for the line and its end, so that two workers' handles on the
  // same file never split each other's lines.
  std::string text;
  text.reserve(line.size() + 1);
  text.append(line);
  text += '\n';
  if (!write_all(file_.get(), text)) file_.reset();
}

WorkerLog open_worker_log_in(const std::expected<fs::path, std::string>& folder) {
  if (!folder) return {};
  std::error_code error;
  fs::create_directories(*folder, error);
  if (error) return {};
  const fs::path current = *folder / "bridge.log";
  const fs::path previous = *folder / "bridge.previous.log";
  const std::uintmax_t size = fs::file_size(current, error);
  // A missing bridge.log sets `error`, so a first start skips the rotation.
  if (!error && size >= kLogRotateBytes) {
    fs::remove(previous, error);
    fs::rename(current, previous, error);  // on failure the large log is appended to
  }
  // O_APPEND puts each write at the current end of the file, even when another handle has written
  // since. O_CLOEXEC keeps started programs from inheriting the log.
  const int fd = ::open(current.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  return fd < 0 ? WorkerLog() : WorkerLog(UniqueFd(fd));
}

boost::asio::awaitable<WorkerLog> open_bridge_log(const AppHandle& app) {
  auto job = [folder = app.log_dir()] { return open_worker_log_in(folder); };
  auto opened = co_await app.runtime->spawn_blocking(std::move(job));
  co_return opened ? std::move(*opened) : WorkerLog();
}

boost::asio::awaitable<void> append_bridge_log_line(Runtime& runtime, WorkerLog& log, const std::string& line) {
  if (!log) co_return;
  // The job refers to the caller's log and line, so both must stay alive until this coroutine has
  // finished.
  auto job = [&log, &line] {
    log.append_line(line);
    return true;
  };
  co_await runtime.spawn_blocking(std::move(job));
}

}  // namespace pelbrook
