#pragma once
// The worker's log, bridge.log in the log folder: its stderr lines and the
// host's "[host] " notes about it. Logging never stops the worker or a
// request: a log that cannot be opened or written simply ends, silently.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "ipc/app_handle.hpp"
#include "platform/unique_fd.hpp"

namespace pelbrook {

// A bridge.log of at least this size is moved aside when a worker starts.
inline constexpr std::uintmax_t kLogRotateBytes = 5'242'880;

// One worker's open log, or none.
class WorkerLog {
 public:
  WorkerLog() = default;
  explicit WorkerLog(UniqueFd file) : file_(std::move(file)) {}

  explicit operator bool() const { return static_cast<bool>(file_); }
  // Appends the line and a line feed; the first failure closes the log for good.
  void append_line(std::string_view line);

 private:
  UniqueFd file_;
};

// Creates the folder, rotates bridge.log into bridge.previous.log when it is
// large, and opens bridge.log for appending. Blocking; never fails loudly.
WorkerLog open_worker_log_in(const std::expected<std::filesystem::path, std::string>& folder);

// The same for the application's log folder, on the runtime's blocking pool.
boost::asio::awaitable<WorkerLog> open_bridge_log(const AppHandle& app);
boost::asio::awaitable<void> append_bridge_log_line(Runtime& runtime, WorkerLog& log, const std::string& line);

}  // namespace pelbrook
