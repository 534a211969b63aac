// Worker stderr lines: the tail, the fatal-line guess, and the form in which a
// line leaves the host (no control characters, valid UTF-8, bounded).
#include "bridge/stderr_tail.hpp"
#include "bridge/line_reader.hpp"
#include "bridge/log_text.hpp"
#include "bridge/unicode_text.hpp"
#include "fuzz_check.hpp"

using namespace pelbrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = fuzz::text_of(data, size);
  StderrTail tail = new_stderr_tail(4);
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string line = clean_line(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    push_stderr_line(tail, line);
    (void)looks_fatal(line);
    const std::string safe = log_safe(line, 64);
    fuzz::require(safe.size() <= 64 + 3, "a logged line is bounded");
    fuzz::require(is_valid_utf8(safe), "a logged line is UTF-8");
    for (char c : safe) fuzz::require(c == '\t' || static_cast<unsigned char>(c) >= 0x20, "no control characters");
    fuzz::require(safe.find('\x7f') == std::string::npos, "no DEL");
  }
  fuzz::require(tail.lines.size() <= 4, "the tail keeps its limit");
  return 0;
}
