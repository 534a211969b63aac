#pragma once
// The page channel's wire format, shared by the host and the web-process
// extension (both ends run on this machine, so numbers go in native order).
//
// A call:  u64 length of the rest, u32 call id, u8 flags, u32 + command name,
//          u32 + body, u32 count of byte members, then per member u32 + key
//          and u64 + the bytes themselves.
//          The body is the payload's JSON text without its byte members, or,
//          with the raw flag, the payload's bytes (and no members follow).
// A reply: u64 length of the rest, u32 call id, u8 1 (resolved: JSON text of
//          the value) or 0 (rejected: the error text itself), then the text.
//
// Bytes are never turned into numbers on the way: a 16 MiB file crosses the
// socket once, as it is.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelbrook::channel {

inline constexpr std::uint8_t kLocalPage = 1;  // the main frame, showing the program's own page
inline constexpr std::uint8_t kRawBody = 2;    // the payload is the body's bytes, not JSON

// No single frame may claim more than this; a larger length ends the channel.
inline constexpr std::uint64_t kMaxFrame = std::uint64_t{4} << 30;

struct ByteMember {
  std::string key;
  std::vector<std::uint8_t> bytes;
};

struct CallFrame {
  std::uint32_t id = 0;
  std::uint8_t flags = 0;
  std::string name;
  std::string body;
  std::vector<ByteMember> members;
};

struct ReplyFrame {
  std::uint32_t id = 0;
  bool ok = false;
  std::string text;
};

// Where a decoder reads from: a socket, or a buffer in tests. `read` fills
// exactly `size` bytes or fails (end of data, error).
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual bool read(void* into, std::size_t size) = 0;
};

class SpanSource : public ByteSource {
 public:
  explicit SpanSource(std::span<const std::uint8_t> data) : data_(data) {}
  bool read(void* into, std::size_t size) override;
  bool at_end() const { return data_.empty(); }

 private:
  std::span<const std::uint8_t> data_;
};

// One whole call; nullopt at the end of the data or for a malformed frame
// (lengths that disagree, a frame above the limit). Member bytes are read
// straight into their own buffers.
std::optional<CallFrame> read_call(ByteSource& source);

// The fixed part of a call frame up to its members' bytes: `pieces` are the
// byte members' data (key, size and pointer), written by the caller after
// each member's header. Returns every header in order: the frame head, then
// one header per member; the caller writes head, member 0's bytes, header 1, ...
struct MemberView {
  std::string_view key;
  const void* data;
  std::size_t size;
};
std::vector<std::string> call_headers(std::uint32_t id, std::uint8_t flags, std::string_view name,
                                      std::string_view body, std::span<const MemberView> members);

std::string reply_frame(std::uint32_t id, bool ok, std::string_view text);
// The frame's head alone, for a sender that writes the text from where it lies.
std::string reply_head(std::uint32_t id, bool ok, std::size_t text_size);

// Splits complete replies off the front of `buffer`; what is left is an
// unfinished frame. nullopt when a frame is malformed.
std::optional<std::vector<ReplyFrame>> take_replies(std::string& buffer);

// Bytes still needed to complete the reply at the front of `buffer` (0 when
// it cannot tell yet): lets a reader reserve a large reply at once.
std::size_t reply_bytes_wanted(const std::string& buffer);

}  // namespace pelbrook::channel
