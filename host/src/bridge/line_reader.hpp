#pragma once
// Reads a worker's pipe line by line. A line ends at a line feed (or at the
// end of the stream); its trailing carriage returns and line feeds are removed
// and invalid UTF-8 becomes U+FFFD. A line is handed on in the buffer it was
// read into, so one of n bytes costs at most about 2n while it is read. A
// worker is a separate program and may be broken: a line longer than the
// reader's bound is cut there, and the rest of it, up to the next line feed,
// is read and dropped, so memory stays bounded.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

namespace pelbrook {

inline constexpr std::size_t kReaderBufferBytes = 64 * 1024;
inline constexpr std::size_t kMaxLineBytes = 64 * 1024 * 1024;
// What is handed on of a cut line: enough to say what it was, and more than
// a log line holds, so that the log shows it cut.
inline constexpr std::size_t kCutLineHeadBytes = 128 * 1024;

std::string clean_line(std::string_view raw);
// The same, in place.
void clean_line(std::string& line);

class LineReader {
 public:
  explicit LineReader(boost::asio::posix::stream_descriptor& pipe, std::size_t max_line_bytes = kMaxLineBytes)
      : pipe_(pipe), max_line_(max_line_bytes) {}

  // The next line, or none at the end of the stream or after a read failure.
  // Of a cut line, only its first `kCutLineHeadBytes` (at most) come.
  boost::asio::awaitable<std::optional<std::string>> next_line();
  // The failure that ended the stream; empty for an ordinary end.
  const boost::system::error_code& failure() const { return failure_; }
  // Whether the line last returned was cut at the bound.
  bool last_line_cut() const { return cut_; }

 private:
  boost::asio::posix::stream_descriptor& pipe_;
  std::size_t max_line_;
  std::string buffer_;
  std::size_t start_ = 0;  // where the next line begins in `buffer_`
  std::size_t scan_ = 0;   // how far `buffer_` is known to hold no line feed
  bool ended_ = false;
  bool cut_ = false;
  bool dropping_ = false;  // inside the rest of a cut line

  std::string take_line(std::size_t end);
  void compact();
  boost::system::error_code failure_;
};

}  // namespace pelbrook
