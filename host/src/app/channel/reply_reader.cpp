/*
 * Splits a byte stream of replies into frames without knowing where a receive will end. The caller
 * receives into `space()` and then reports the count to `received()`, which appends finished
 * replies to `done`. Heads and short texts pass through a staging buffer, while the rest of a
 * longer text is received straight into its own memory. A false result leaves the stream position
 * unusable, so the caller has to give up the channel.
 */
#include "app/channel/reply_reader.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace pelbrook::channel {
namespace {

constexpr std::size_t kStaging = std::size_t{64} << 10;
constexpr std::size_t kHead = sizeof(std::uint64_t) + sizeof(std::uint32_t) + 1;

}  // namespace

ReplyText& ReplyText::operator=(ReplyText&& other) noexcept {
  if (this != &other) {
    reset();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    owner_ = std::exchange(other.owner_, nullptr);
    let_go_ = std::exchange(other.let_go_, nullptr);
  }
  return *this;
}

// The owner is released through its own function, since the memory may come from malloc or belong
// to another heap.
void ReplyText::reset() {
  if (let_go_ && owner_) let_go_(owner_);
  data_ = nullptr;
  size_ = 0;
  owner_ = nullptr;
  let_go_ = nullptr;
}

ReplyText ReplyText::allocate(std::size_t size) {
  // At least one byte, because malloc(0) may return null and would pass for a failure.
  auto* data = static_cast<char*>(std::malloc(std::max<std::size_t>(size, 1)));
  if (!data) return {};
  return {data, size, data, [](void* owner) { std::free(owner); }};
}

ReplyReader::ReplyReader(Allocate allocate) : allocate_(std::move(allocate)), staging_(kStaging) {}

std::span<char> ReplyReader::space() {
  // Offers only this text's missing bytes, so a receive cannot run into the next head.
  if (in_text_) return {current_.text.data() + filled_, current_.text.size() - filled_};
  return {staging_.data() + end_, staging_.size() - end_};
}

bool ReplyReader::received(std::size_t size, std::vector<ReplyFrame>& done) {
  if (in_text_) {
    filled_ += size;
    if (filled_ == current_.text.size()) {
      done.push_back(std::move(current_));
      in_text_ = false;
    }
    return true;
  }
  end_ += size;
  return take_heads(done);
}

bool ReplyReader::take_heads(std::vector<ReplyFrame>& done) {
  while (end_ - start_ >= kHead) {
    const char* head = staging_.data() + start_;
    std::uint64_t length = 0;
    std::memcpy(&length, head, sizeof length);
    // The length counts the id and outcome bytes but not itself: 12 means 5 of those and 7 of
    // text.
    if (length < kHead - sizeof length || length > kMaxReply) return false;
    ReplyFrame reply;
    std::memcpy(&reply.id, head + sizeof length, sizeof reply.id);
    const auto outcome = static_cast<std::uint8_t>(head[kHead - 1]);
    if (outcome > static_cast<std::uint8_t>(ReplyKind::bytes)) return false;
    reply.ok = outcome != static_cast<std::uint8_t>(ReplyKind::rejected);
    reply.bytes = outcome == static_cast<std::uint8_t>(ReplyKind::bytes);
    const auto text_size = static_cast<std::size_t>(length - (kHead - sizeof length));
    reply.text = allocate_ ? allocate_(reply.id, reply.ok, text_size) : ReplyText::allocate(text_size);
    if (!reply.text.allocated() || reply.text.size() != text_size) return false;
    start_ += kHead;
    // With 40 bytes of a 100-byte text staged, 40 are copied and `space()` next offers 60.
    const std::size_t here = std::min(text_size, end_ - start_);
    if (here > 0) std::memcpy(reply.text.data(), staging_.data() + start_, here);
    start_ += here;
    if (here == text_size) {
      done.push_back(std::move(reply));
      continue;
    }
    // The rest of this text goes straight into its own memory.
    current_ = std::move(reply);
    filled_ = here;
    in_text_ = true;
    break;
  }
  // What is left is part of a head: keep it at the front.
  const std::size_t left = end_ - start_;
  // Fewer than `kHead` bytes remain, so staging always has room for the next receive; the ranges
  // may overlap, hence memmove.
  if (left > 0 && start_ > 0) std::memmove(staging_.data(), staging_.data() + start_, left);
  start_ = 0;
  end_ = left;
  return true;
}

}  // namespace pelbrook::channel
