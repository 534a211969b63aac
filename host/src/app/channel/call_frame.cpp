#include "app/channel/call_frame.hpp"

#include <algorithm>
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
  constexpr std::uint64_t kStep = std::uint64_t{32} << 20;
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
  if (!get(source, size, left) || size > left) return false;
  left -= size;
  return read_into(source, text, size);
}

constexpr std::size_t kReplyHead = sizeof(std::uint64_t) + sizeof(std::uint32_t) + 1;

}  // namespace

bool SpanSource::read(void* into, std::size_t size) {
  if (size > data_.size()) return false;
  std::memcpy(into, data_.data(), size);
  data_ = data_.subspan(size);
  return true;
}

std::optional<CallFrame> read_call(ByteSource& source) {
  std::uint64_t left = 0;
  if (!source.read(&left, sizeof left) || left > kMaxFrame) return std::nullopt;
  CallFrame frame;
  std::uint32_t count = 0;
  if (!get(source, frame.id, left) || !get(source, frame.flags, left) || !get_text(source, frame.name, left) ||
      !get_text(source, frame.body, left) || !get(source, count, left)) {
    return std::nullopt;
  }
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

std::vector<std::string> call_headers(std::uint32_t id, std::uint8_t flags, std::string_view name,
                                      std::string_view body, std::span<const MemberView> members) {
  std::uint64_t length = sizeof id + sizeof flags + 4 + name.size() + 4 + body.size() + 4;
  for (const MemberView& member : members) length += 4 + member.key.size() + 8 + member.size;
  std::vector<std::string> headers(1);
  std::string& head = headers.front();
  head.reserve(sizeof length + 13 + name.size() + body.size());
  put(head, length);
  put(head, id);
  put(head, flags);
  put_text(head, name);
  put_text(head, body);
  put(head, static_cast<std::uint32_t>(members.size()));
  for (const MemberView& member : members) {
    std::string& header = headers.emplace_back();
    put_text(header, member.key);
    put(header, static_cast<std::uint64_t>(member.size));
  }
  return headers;
}

std::string reply_head(std::uint32_t id, bool ok, std::size_t text_size) {
  std::string out;
  out.reserve(kReplyHead);
  put(out, static_cast<std::uint64_t>(sizeof id + 1 + text_size));
  put(out, id);
  put(out, static_cast<std::uint8_t>(ok ? 1 : 0));
  return out;
}

std::string reply_frame(std::uint32_t id, bool ok, std::string_view text) {
  std::string out = reply_head(id, ok, text.size());
  out.append(text);
  return out;
}

std::size_t reply_bytes_wanted(const std::string& buffer) {
  if (buffer.size() < sizeof(std::uint64_t)) return 0;
  std::uint64_t length = 0;
  std::memcpy(&length, buffer.data(), sizeof length);
  if (length > kMaxFrame) return 0;
  const std::uint64_t total = sizeof length + length;
  return total > buffer.size() ? static_cast<std::size_t>(total - buffer.size()) : 0;
}

std::optional<std::vector<ReplyFrame>> take_replies(std::string& buffer) {
  std::vector<ReplyFrame> replies;
  std::size_t at = 0;
  while (buffer.size() - at >= sizeof(std::uint64_t)) {
    std::uint64_t length = 0;
    std::memcpy(&length, buffer.data() + at, sizeof length);
    if (length < sizeof(std::uint32_t) + 1 || length > kMaxFrame) return std::nullopt;
    if (buffer.size() - at - sizeof length < length) break;
    ReplyFrame reply;
    const char* head = buffer.data() + at + sizeof length;
    std::memcpy(&reply.id, head, sizeof reply.id);
    const auto ok = static_cast<std::uint8_t>(head[sizeof reply.id]);
    if (ok > 1) return std::nullopt;
    reply.ok = ok == 1;
    const std::size_t text_size = static_cast<std::size_t>(length) - sizeof reply.id - 1;
    if (at == 0 && text_size + kReplyHead == buffer.size()) {
      // The usual case, one whole reply: keep its text without copying it.
      buffer.erase(0, kReplyHead);
      reply.text = std::move(buffer);
      buffer.clear();
      replies.push_back(std::move(reply));
      return replies;
    }
    reply.text.assign(head + sizeof reply.id + 1, text_size);
    replies.push_back(std::move(reply));
    at += sizeof length + static_cast<std::size_t>(length);
  }
  buffer.erase(0, at);
  return replies;
}

}  // namespace pelbrook::channel
