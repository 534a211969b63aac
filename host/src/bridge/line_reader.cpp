#include "bridge/line_reader.hpp"

#include <algorithm>

#include <boost/asio/buffer.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "platform/path_text.hpp"

namespace pelbrook {
namespace {

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string_view without_line_end(std::string_view raw) {
  while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r')) raw.remove_suffix(1);
  return raw;
}

// A line at least this long leaves in the reader's own buffer rather than as a copy.
constexpr std::size_t kHandOverBytes = 4 * kReaderBufferBytes;

}  // namespace

std::string clean_line(std::string_view raw) {
  raw = without_line_end(raw);
  return is_ascii(raw) || is_utf8(raw) ? std::string(raw) : lossy_utf8(raw);
}

void clean_line(std::string& line) {
  line.resize(without_line_end(line).size());
  if (!is_ascii(line) && !is_utf8(line)) line = lossy_utf8(line);
}

// The line of `buffer_` from `start_` to `end` (its line feed excluded), and
// the buffer moved past it.
std::string LineReader::take_line(std::size_t end) {
  std::string line;
  if (start_ == 0 && end >= kHandOverBytes) {
    // A long line keeps the memory it was read into; what follows it (less
    // than one read) moves to a fresh buffer.
    std::string rest = buffer_.substr(std::min(end + 1, buffer_.size()));
    line = std::move(buffer_);
    line.resize(end);
    buffer_ = std::move(rest);
    start_ = scan_ = 0;
  } else {
    line.assign(buffer_, start_, end - start_);
    start_ = scan_ = std::min(end + 1, buffer_.size());
  }
  clean_line(line);
  return line;
}

// Drops what has been handed on; a buffer grown for a long line is given back.
void LineReader::compact() {
  if (buffer_.capacity() > kHandOverBytes && buffer_.size() - start_ < kReaderBufferBytes) {
    buffer_ = buffer_.substr(start_);
  } else {
    buffer_.erase(0, start_);
  }
  scan_ -= start_;
  start_ = 0;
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
      if (end - start_ <= max_line_) co_return take_line(end);
    }
    if (dropping_) {
      start_ = scan_ = buffer_.size();
    } else if (buffer_.size() - start_ > max_line_) {
      // The head goes on as the line; the rest is dropped as it comes.
      std::string head = clean_line(std::string_view(buffer_).substr(start_, std::min(max_line_, kCutLineHeadBytes)));
      start_ = scan_ = start_ + max_line_;
      dropping_ = cut_ = true;
      co_return head;
    }
    scan_ = buffer_.size();
    if (ended_) {
      if (start_ == buffer_.size()) co_return std::nullopt;
      co_return take_line(buffer_.size());
    }
    compact();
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
