#pragma once
// The newest lines a worker wrote to its standard error, and the first one
// that looked like the report of a fatal failure, kept to explain its exit.
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace pelbrook {

inline constexpr std::size_t kStderrTailLimit = 40;

struct StderrTail {
  std::deque<std::string> lines;  // oldest first, at most `limit`
  std::optional<std::string> first_fatal;
  std::size_t limit = kStderrTailLimit;
};

// One per worker, shared by its two output readers behind a plain lock.
struct SharedStderrTail {
  std::mutex mutex;
  StderrTail tail;
};

StderrTail new_stderr_tail(std::size_t limit);
void push_stderr_line(StderrTail& tail, std::string_view line);
// True for lines such as "FATAL ERROR: ... heap limit ..."; a JSON line never is.
bool looks_fatal(std::string_view line);

}  // namespace pelbrook
