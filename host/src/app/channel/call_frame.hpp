#pragma once
// The page channel's wire format for calls, shared by the host and the
// web-process extension (both ends run on this machine, so numbers go in
// native order).
//
// A call:  u64 length of the rest, u32 call id, u8 flags, u32 + command name,
//          u32 + body, u32 count of byte members, then per member u32 + key
//          and u64 + the bytes themselves.
//          The body is the payload's JSON text without its byte members, or,
//          with the raw flag, the payload's bytes (and no members follow).
// A reply: u64 length of the rest, u32 call id, u8 outcome (ReplyKind), then
//          the text: the value's JSON text, a byte value's bytes as they are,
//          or the error text itself (read by reply_reader.hpp).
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

// The largest call, counted after its length field: a 16 MiB file with room
// to spare. The extension refuses a larger call itself; a larger length from
// the socket ends the channel.
inline constexpr std::uint64_t kMaxCall = std::uint64_t{64} << 20;
// A reply may be far larger than a call (a long list of runs), but not without end.
inline constexpr std::uint64_t kMaxReply = std::uint64_t{1} << 30;

struct ByteMember {
  std::string key;
  std::vector<std::uint8_t> bytes;
};

struct CallFrame {
  std::uint32_t id = 0;
  std::uint8_t flags = 0;
  std::string name;
  std::string body;  // empty for a call that is not local: its body is skipped unread
  std::vector<ByteMember> members;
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
// straight into their own buffers. A call without the local flag keeps only
// its id, flags and name: the rest is read past and dropped, so nothing of
// it is held or parsed.
std::optional<CallFrame> read_call(ByteSource& source);

// Writes one call frame into one buffer, copying each byte member as it is
// added: the extension reads members through the page's own objects, whose
// getters may run script that changes or frees earlier ones.
class CallWriter {
 public:
  CallWriter(std::uint32_t id, std::uint8_t flags, std::string_view name, std::string_view body);
  // false (and nothing added) when the call would pass kMaxCall.
  bool add_member(std::string_view key, const void* data, std::size_t size);
  bool too_large() const { return too_large_; }
  // Bytes of the call so far, length field included.
  std::size_t size() const { return frame_.size(); }
  // The frame, with its length and member count filled in.
  std::string finish() &&;

 private:
  bool fits(std::size_t more) const;

  std::string frame_;
  std::uint32_t members_ = 0;
  std::size_t count_at_ = 0;
  bool too_large_ = false;
};

// What a reply carries. A byte value (a file's contents) goes as it is, and
// the page is handed its bytes instead of parsing them as JSON.
enum class ReplyKind : std::uint8_t { rejected = 0, json = 1, bytes = 2 };

// The reply's head alone (length, id, outcome), for a sender that writes the
// text from where it lies.
std::string reply_head(std::uint32_t id, ReplyKind kind, std::size_t text_size);
std::string reply_frame(std::uint32_t id, ReplyKind kind, std::string_view text);

}  // namespace pelbrook::channel
