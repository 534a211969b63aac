#include "bridge/line_reader.hpp"

#include <algorithm>

#include <boost/asio/buffer.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "platform/path_text.hpp"

namespace pelbrook {

std::string clean_line(std::string_view raw) {
  while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r')) raw.remove_suffix(1);
  const bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii ? std::string(raw) : lossy_utf8(raw);
}

boost::asio::awaitable<std::optional<std::string>> LineReader::next_line() {
  if (!pipe_.non_blocking()) pipe_.non_blocking(true);
  cut_ = false;
  for (;;) {
    if (const auto end = buffer_.find('\n', scan_); end != std::string::npos) {
      if (dropping_) {
        dropping_ = false;
        start_ = scan_ = end + 1;
        continue;
      }
      if (end - start_ <= max_line_) {
        std::string line = clean_line(std::string_view(buffer_).substr(start_, end + 1 - start_));
        start_ = scan_ = end + 1;
        co_return line;
      }
    }
    if (dropping_) {
      start_ = scan_ = buffer_.size();
    } else if (buffer_.size() - start_ > max_line_) {
      // Up to the bound goes on as the line; the rest is dropped as it comes.
      std::string line = clean_line(std::string_view(buffer_).substr(start_, max_line_));
      start_ = scan_ = start_ + max_line_;
      dropping_ = cut_ = true;
      co_return line;
    }
    scan_ = buffer_.size();
    if (ended_) {
      if (start_ == buffer_.size()) co_return std::nullopt;
      std::string line = clean_line(std::string_view(buffer_).substr(start_));
      start_ = scan_ = buffer_.size();
      co_return line;
    }
    buffer_.erase(0, start_);
    scan_ -= start_;
    start_ = 0;
    const std::size_t held = buffer_.size();
    buffer_.resize(held + kReaderBufferBytes);
    boost::system::error_code error;
    const std::size_t read = pipe_.read_some(boost::asio::buffer(buffer_.data() + held, kReaderBufferBytes), error);
    buffer_.resize(held + read);
    if (error == boost::asio::error::would_block || error == boost::asio::error::try_again) {
      // Waiting for readiness, rather than for an asynchronous read, keeps
      // this task on the thread that saw the data arrive.
      auto token = boost::asio::redirect_error(boost::asio::use_awaitable, error);
      co_await pipe_.async_wait(boost::asio::posix::stream_descriptor::wait_read, token);
    }
    if (error && error != boost::asio::error::would_block && error != boost::asio::error::try_again) {
      ended_ = true;
      if (error != boost::asio::error::eof) failure_ = error;
    }
  }
}

}  // namespace pelbrook
