#pragma once
// Reads the host's replies off the page channel's stream, in the web process.
// It does no I/O itself: the caller receives into `space()` and reports how
// much arrived. Small replies share one staging buffer; a reply's text is
// received into memory of its own, sized once from the frame's head, which
// the extension hands to the page as an ArrayBuffer without copying it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "app/channel/call_frame.hpp"

namespace pelbrook::channel {

// Bytes from malloc, so that their owner can pass them on with `free` as the way to let go.
class ReplyText {
 public:
  ReplyText() = default;
  static ReplyText allocate(std::size_t size);  // empty (no data) when memory runs out
  bool allocated() const { return data_ != nullptr; }
  char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_.get(), size_}; }
  // Gives up the bytes; the caller frees them with std::free.
  char* release() { return data_.release(); }

 private:
  struct Free {
    void operator()(char* data) const { std::free(data); }
  };
  std::unique_ptr<char, Free> data_;
  std::size_t size_ = 0;
};

struct ReplyFrame {
  std::uint32_t id = 0;
  bool ok = false;
  ReplyText text;
};

class ReplyReader {
 public:
  ReplyReader();

  // Where the next received bytes go; never empty.
  std::span<char> space();
  // `size` bytes (at most space().size()) have landed at the front of
  // space(); each reply they complete is added to `done`. false when the
  // stream is malformed or a reply's memory cannot be had: the reader is then
  // of no further use.
  bool received(std::size_t size, std::vector<ReplyFrame>& done);

 private:
  bool take_heads(std::vector<ReplyFrame>& done);

  std::vector<char> staging_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool in_text_ = false;  // the current reply's text is being received into its own memory
  ReplyFrame current_;
  std::size_t filled_ = 0;
};

}  // namespace pelbrook::channel
