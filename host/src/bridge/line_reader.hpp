#pragma once
// Reads a worker's pipe line by line. A line ends at a line feed (or at the
// end of the stream); its trailing carriage returns and line feeds are removed
// and invalid UTF-8 becomes U+FFFD. Lines have no length limit.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

namespace pelbrook {

inline constexpr std::size_t kReaderBufferBytes = 8192;

std::string clean_line(std::string_view raw);

class LineReader {
 public:
  explicit LineReader(boost::asio::posix::stream_descriptor& pipe) : pipe_(pipe) {}

  // The next line, or none at the end of the stream or after a read failure.
  boost::asio::awaitable<std::optional<std::string>> next_line();
  // The failure that ended the stream; empty for an ordinary end.
  const boost::system::error_code& failure() const { return failure_; }

 private:
  boost::asio::posix::stream_descriptor& pipe_;
  std::string buffer_;
  std::size_t start_ = 0;  // where the next line begins in `buffer_`
  std::size_t scan_ = 0;   // how far `buffer_` is known to hold no line feed
  bool ended_ = false;
  boost::system::error_code failure_;
};

}  // namespace pelbrook
