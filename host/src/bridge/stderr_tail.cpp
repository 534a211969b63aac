/*
 * Collects recent stderr lines in a bounded queue and holds the first fatal-looking line apart
 * from it, so that later output cannot push that line out; nothing here takes a lock.
 */
#include "bridge/stderr_tail.hpp"

#include <algorithm>
#include <array>

#include "bridge/unicode_text.hpp"

namespace pelbrook {

StderrTail new_stderr_tail(std::size_t limit) {
  StderrTail tail;
  // A limit of 0 becomes 1, since push_stderr_line would otherwise call pop_front on an empty
  // queue.
  tail.limit = std::max<std::size_t>(limit, 1);
  return tail;
}

void push_stderr_line(StderrTail& tail, std::string_view line) {
  if (!tail.first_fatal && looks_fatal(line)) tail.first_fatal.emplace(line);
  if (tail.lines.size() >= tail.limit) tail.lines.pop_front();
  tail.lines.emplace_back(line);
}

bool looks_fatal(std::string_view line) {
  if (trim_start(line).starts_with('{')) return false;
  std::string lower(line);
  // Folds ASCII letters only, so the bytes of UTF-8 characters pass unchanged.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  static constexpr std::array<std::string_view, 4> kMarks = {"fatal error", "out of memory", "heap limit",
                                                             "allocation failed"};
  return std::any_of(kMarks.begin(), kMarks.end(),
                     [&](std::string_view mark) { return lower.find(mark) != std::string::npos; });
}

}  // namespace pelbrook
