#pragma once
// Reads the host's replies off the page channel's stream, in the web process.
// It does no I/O itself: the caller receives into `space()` and reports how
// much arrived. Small replies share one staging buffer; a reply's text is
// received into memory of its own, sized once from the frame's head (the
// extension has it made as the very ArrayBuffer the page is handed).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "app/channel/call_frame.hpp"

namespace pelbrook::channel {

// A reply's text: bytes, and what owns them (memory from malloc, or an array
// of the page's own that the bytes are received into).
class ReplyText {
 public:
  using LetGo = void (*)(void* owner);

  ReplyText() = default;
  ReplyText(char* data, std::size_t size, void* owner, LetGo let_go)
      : data_(data), size_(size), owner_(owner), let_go_(let_go) {}
  ReplyText(ReplyText&& other) noexcept { *this = std::move(other); }
  ReplyText& operator=(ReplyText&& other) noexcept;
  ~ReplyText() { reset(); }

  // Memory from malloc; nothing allocated (see `allocated`) when it runs out.
  static ReplyText allocate(std::size_t size);

  bool allocated() const { return owner_ != nullptr; }
  char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_, size_}; }
  void* owner() const { return owner_; }
  LetGo let_go() const { return let_go_; }

 private:
  void reset();

  char* data_ = nullptr;
  std::size_t size_ = 0;
  void* owner_ = nullptr;
  LetGo let_go_ = nullptr;
};

struct ReplyFrame {
  std::uint32_t id = 0;
  bool ok = false;
  bool bytes = false;  // resolved with a byte value: `text` is its bytes, not JSON
  ReplyText text;
};

class ReplyReader {
 public:
  // Where each reply's text is received: by default memory from malloc.
  using Allocate = std::function<ReplyText(std::uint32_t id, bool ok, std::size_t size)>;
  explicit ReplyReader(Allocate allocate = nullptr);

  // Where the next received bytes go; never empty.
  std::span<char> space();
  // `size` bytes (at most space().size()) have landed at the front of
  // space(); each reply they complete is added to `done`. false when the
  // stream is malformed or a reply's memory cannot be had: the reader is then
  // of no further use.
  bool received(std::size_t size, std::vector<ReplyFrame>& done);

 private:
  bool take_heads(std::vector<ReplyFrame>& done);

  Allocate allocate_;
  std::vector<char> staging_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool in_text_ = false;  // the current reply's text is being received into its own memory
  ReplyFrame current_;
  std::size_t filled_ = 0;
};

}  // namespace pelbrook::channel
