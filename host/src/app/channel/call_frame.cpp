/*
 * Packs calls and replies into length-prefixed byte strings and unpacks calls from a ByteSource.
 * read_call takes the length first and keeps the unread remainder in left, which is checked and
 * lowered before each field, so no field reaches past its own frame. CallWriter works the other
 * way: its constructor leaves zeros for the length and the member count, add_member appends, and
 * finish fills both in.
 */
#include "app/channel/call_frame.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace pelbrook::channel {
namespace {

template <class T>
void put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void put_text(std::string& out, std::string_view text) {
  put(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
}

template <class T>
bool get(ByteSource& source, T& value, std::uint64_t& left) {
  if (left < sizeof value) return false;
  left -= sizeof value;
  return source.read(&value, sizeof value);
}

// Fills `into` with `size` bytes, growing it only as the bytes arrive: a
// frame that claims more than it carries costs no more memory than it sent.
template <class Buffer>
bool read_into(ByteSource& source, Buffer& into, std::uint64_t size) {
  constexpr std::uint64_t kStep = std::uint64_t{8} << 20;
  into.clear();
  while (into.size() < size) {
    const std::size_t had = into.size();
    const auto step = static_cast<std::size_t>(std::min(size - had, kStep));
    into.resize(had + step);
    if (!source.read(into.data() + had, step)) return false;
  }
  return true;
}

bool get_text(ByteSource& source, std::string& text, std::uint64_t& left) {
  std::uint32_t size = 0;
  // Comparing size with left first keeps the subtraction below from wrapping around to a huge
  // remainder.
  if (!get(source, size, left) || size > left) return false;
  left -= size;
  return read_into(source, text, size);
}

bool skip(ByteSource& source, std::uint64_t size) {
  std::array<char, 16384> scratch;
  while (size > 0) {
    const auto step = static_cast<std::size_t>(std::min<std::uint64_t>(size, scratch.size()));
    if (!source.read(scratch.data(), step)) return false;
    size -= step;
  }
  return true;
}

constexpr std::size_t kLengthField = sizeof(std::uint64_t);

}  // namespace

bool SpanSource::read(void* into, std::size_t size) {
  if (size > data_.size()) return false;
  if (size > 0) std::memcpy(into, data_.data(), size);
  data_ = data_.subspan(size);
  return true;
}

std::optional<CallFrame> read_call(ByteSource& source) {
  std::uint64_t left = 0;
  if (!source.read(&left, sizeof left) || left > kMaxCall) return std::nullopt;
  CallFrame frame;
  if (!get(source, frame.id, left) || !get(source, frame.flags, left) || !get_text(source, frame.name, left)) {
    return std::nullopt;
  }
  if ((frame.flags & kLocalPage) == 0) {
    // Reading past the rest leaves the source at the start of the next call.
    if (!skip(source, left)) return std::nullopt;
    return frame;
  }
  std::uint32_t count = 0;
  if (!get_text(source, frame.body, left) || !get(source, count, left)) return std::nullopt;
  // A member takes at least 12 bytes, 4 for the key's length and 8 for its own, so a count too
  // high for the frame fails once left runs out.
  for (std::uint32_t i = 0; i < count; ++i) {
    ByteMember member;
    std::uint64_t size = 0;
    if (!get_text(source, member.key, left) || !get(source, size, left) || size > left) return std::nullopt;
    left -= size;
    if (!read_into(source, member.bytes, size)) return std::nullopt;
    frame.members.push_back(std::move(member));
  }
  if (left != 0) return std::nullopt;
  return frame;
}

CallWriter::CallWriter(std::uint32_t id, std::uint8_t flags, std::string_view name, std::string_view body) {
  // For the name "ping" and the body "{}" this is 8 + 4 + 1 + 4 + 4 + 4 + 2 + 4 = 31, of which the
  // length field counts 23.
  const std::size_t head = kLengthField + sizeof id + sizeof flags + 4 + name.size() + 4 + body.size() + 4;
  if (head - kLengthField > kMaxCall) {
    too_large_ = true;
    return;
  }
  frame_.reserve(head);
  put(frame_, std::uint64_t{0});
  put(frame_, id);
  put(frame_, flags);
  put_text(frame_, name);
  put_text(frame_, body);
  count_at_ = frame_.size();
  put(frame_, std::uint32_t{0});
}

bool CallWriter::fits(std::size_t more) const {
  // The order matters: a refusal in the constructor leaves frame_ empty, where the subtraction
  // would wrap around, and testing more by itself keeps the sum from overflowing.
  return !too_large_ && more <= kMaxCall && frame_.size() - kLengthField + more <= kMaxCall;
}

bool CallWriter::add_member(std::string_view key, const void* data, std::size_t size) {
  const std::size_t more = 4 + key.size() + 8 + size;
  // more is below size only when the sum wrapped around. A refusal sticks: later members are
  // refused too, and finish returns an empty string.
  if (more < size || !fits(more)) {
    too_large_ = true;
    return false;
  }
  put_text(frame_, key);
  put(frame_, static_cast<std::uint64_t>(size));
  if (size > 0) frame_.append(static_cast<const char*>(data), size);
  ++members_;
  return true;
}

std::string CallWriter::finish() && {
  if (too_large_) return {};
  const auto length = static_cast<std::uint64_t>(frame_.size() - kLengthField);
  std::memcpy(frame_.data(), &length, sizeof length);
  std::memcpy(frame_.data() + count_at_, &members_, sizeof members_);
  return std::move(frame_);
}

std::string reply_head(std::uint32_t id, ReplyKind kind, std::size_t text_size) {
  std::string out;
  out.reserve(kLengthField + sizeof id + 1);
  // The length already counts the text that follows the head: 10 bytes of text give 4 + 1 + 10 =
  // 15.
  put(out, static_cast<std::uint64_t>(sizeof id + 1 + text_size));
  put(out, id);
  put(out, static_cast<std::uint8_t>(kind));
  return out;
}

std::string reply_frame(std::uint32_t id, ReplyKind kind, std::string_view text) {
  std::string out = reply_head(id, kind, text.size());
  out.append(text);
  return out;
}

}  // namespace pelbrook::channel
