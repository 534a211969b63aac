/*
 * Checks call and reply frames by round trip: calls go from `CallWriter` through `read_call` to
 * `call_payload`, and replies from `reply_frame` through `ReplyReader`. A frame opens with an
 * eight-byte length, which the malformed cases overwrite in place. Calls are read from a complete
 * buffer, while the reply tests copy each piece into the memory `space()` offers and then report
 * it through `received()`, in that order.
 */
#include "app/channel/call_frame.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "app/channel/call_payload.hpp"
#include "app/channel/reply_reader.hpp"

namespace pelbrook::channel {
namespace {

std::vector<std::uint8_t> bytes_of(const std::string& frame) { return {frame.begin(), frame.end()}; }

// Members must fit: a refused one fails the test here, so the over-limit test drives `CallWriter`
// itself. `finish()` takes an rvalue and uses the writer up.
std::string call_with(std::uint32_t id, std::uint8_t flags, std::string_view name, std::string_view body,
                      const std::vector<std::pair<std::string, std::string>>& members = {}) {
  CallWriter writer(id, flags, name, body);
  for (const auto& [key, bytes] : members) EXPECT_TRUE(writer.add_member(key, bytes.data(), bytes.size()));
  return std::move(writer).finish();
}

TEST(CallFrame, ACallWithByteMembersBecomesThePayloadItStandsFor) {
  // The explicit length 3 matters because the literal begins with a zero byte; built from the
  // pointer alone it would be an empty string.
  const auto wire = bytes_of(call_with(9, kLocalPage, "save_cloud_artifact", R"({"sha256":"ab"})",
                                       {{"bytes", std::string("\x00\x07\xff", 3)}, {"empty", ""}}));
  SpanSource source(wire);
  auto frame = read_call(source);
  ASSERT_TRUE(frame);
  EXPECT_TRUE(source.at_end());
  EXPECT_EQ(frame->id, 9u);
  EXPECT_EQ(frame->flags, kLocalPage);
  EXPECT_EQ(frame->name, "save_cloud_artifact");

  // `std::get` throws if the payload holds another alternative, so this also checks that a call
  // without `kRawBody` yields JSON.
  const Json payload = std::get<Json>(call_payload(*frame));
  EXPECT_EQ(payload["sha256"], "ab");
  ASSERT_TRUE(payload["bytes"].is_binary());
  EXPECT_EQ(payload["bytes"].get_binary(), (std::vector<std::uint8_t>{0, 7, 255}));
  EXPECT_EQ(payload["empty"], Json::array());  // as an empty array in the JSON form would be
}

TEST(CallFrame, ARawBodyIsTheBytesAndTextThatIsNotJsonIsNull) {
  const auto raw = bytes_of(call_with(1, kLocalPage | kRawBody, "app_data_dir", std::string_view("\x01\x02", 2)));
  SpanSource raw_source(raw);
  auto frame = read_call(raw_source);
  ASSERT_TRUE(frame);
  EXPECT_EQ(std::get<RawBytes>(call_payload(*frame)), (RawBytes{1, 2}));

  const auto broken = bytes_of(call_with(2, kLocalPage, "list_runs", "{"));
  SpanSource broken_source(broken);
  frame = read_call(broken_source);
  ASSERT_TRUE(frame);
  EXPECT_TRUE(std::get<Json>(call_payload(*frame)).is_null());
}

TEST(CallFrame, ACallThatIsNotLocalKeepsItsNameAndNothingElse) {
  // Both calls share one stream. The first lacks `kLocalPage`, so its body and 5000-byte member
  // must be dropped yet consumed in full, or the second read would start inside them.
  const auto wire =
      bytes_of(call_with(4, 0, "plugin:store|get", R"({"key":"a"})", {{"bytes", std::string(5000, 'x')}}) +
               call_with(5, kLocalPage, "app_data_dir", "{}"));
  SpanSource source(wire);
  auto refused = read_call(source);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->name, "plugin:store|get");
  EXPECT_TRUE(refused->body.empty());
  EXPECT_TRUE(refused->members.empty());
  auto next = read_call(source);  // the stream goes on after the skipped body
  ASSERT_TRUE(next);
  EXPECT_EQ(next->id, 5u);
  EXPECT_TRUE(source.at_end());
}

TEST(CallFrame, MalformedCallsEndTheChannel) {
  const auto good = bytes_of(call_with(3, kLocalPage, "save", "{}", {{"bytes", std::string(100, 'x')}}));
  auto with_length = [&](std::uint64_t length) {
    auto wire = good;
    std::memcpy(wire.data(), &length, sizeof length);
    return wire;
  };
  std::uint64_t length = 0;
  std::memcpy(&length, good.data(), sizeof length);
  const std::vector<std::vector<std::uint8_t>> cases{
      {good.begin(), good.end() - 1},  // cut short
      with_length(length - 1),         // claims less than its parts
      with_length(length + 1),         // claims more than arrives
      with_length(kMaxCall + 1),       // above the limit
      {},
  };
  for (const auto& wire : cases) {
    SpanSource source(wire);
    EXPECT_FALSE(read_call(source)) << wire.size();
  }
}

TEST(CallFrame, TheWriterRefusesACallAboveTheLimitWithoutHoldingIt) {
  // Two halves come to `kMaxCall` (one less if it is odd), so the first fits and the second
  // exceeds the limit once the rest of the frame is counted.
  const std::string half(kMaxCall / 2, 'x');
  CallWriter writer(1, kLocalPage, "save", "{}");
  EXPECT_TRUE(writer.add_member("a", half.data(), half.size()));
  EXPECT_FALSE(writer.add_member("b", half.data(), half.size()));
  EXPECT_TRUE(writer.too_large());
  // The refused member added nothing to the size, and a writer past the limit finishes as an empty
  // string rather than a partial frame.
  EXPECT_LT(writer.size(), kMaxCall);
  EXPECT_TRUE(std::move(writer).finish().empty());

  const std::string body(kMaxCall, ' ');
  CallWriter large_body(2, kLocalPage | kRawBody, "save", body);
  EXPECT_TRUE(large_body.too_large());
  EXPECT_LT(large_body.size(), std::size_t{64});
}

// Feeds the stream in steps of at most `piece` bytes, less where `space()` is smaller, and stops
// at the first refusal. `piece` must be above zero or the loop never advances. A stream that ends
// inside a frame still leaves `ok` true, so callers must check the number of replies too.
std::vector<ReplyFrame> read_replies(const std::string& stream, std::size_t piece, bool& ok) {
  ReplyReader reader;
  std::vector<ReplyFrame> got;
  ok = true;
  std::size_t at = 0;
  while (at < stream.size() && ok) {
    const auto space = reader.space();
    const std::size_t size = std::min({piece, space.size(), stream.size() - at});
    std::memcpy(space.data(), stream.data() + at, size);
    at += size;
    ok = reader.received(size, got);
  }
  return got;
}

TEST(ReplyReader, RepliesArriveWholeWhereverTheBytesAreCut) {
  const std::string_view file("%PDF\0\xff", 6);
  const std::string stream = reply_frame(1, ReplyKind::json, R"({"b":1,"a":2})") +
                             reply_frame(2, ReplyKind::rejected, "boom") +
                             reply_frame(3, ReplyKind::json, std::string(200000, ' ')) +
                             reply_frame(4, ReplyKind::rejected, "") + reply_frame(5, ReplyKind::bytes, file);
  // One byte at a time cuts inside every field, lengths included; the last size lets the reader's
  // own space set the cuts.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{777}, stream.size()}) {
    bool ok = false;
    const auto got = read_replies(stream, piece, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(got.size(), 5u) << piece;
    EXPECT_EQ(got[0].text.view(), R"({"b":1,"a":2})");
    EXPECT_TRUE(got[0].ok);
    EXPECT_FALSE(got[0].bytes);
    EXPECT_FALSE(got[1].ok);
    EXPECT_FALSE(got[1].bytes);
    EXPECT_EQ(got[1].text.view(), "boom");
    EXPECT_EQ(got[2].id, 3u);
    EXPECT_EQ(got[2].text.size(), 200000u);
    EXPECT_EQ(got[3].text.size(), 0u);
    EXPECT_TRUE(got[4].ok);
    EXPECT_TRUE(got[4].bytes);
    EXPECT_EQ(got[4].text.view(), file);
  }
}

TEST(ReplyReader, ALargeReplyIsReceivedIntoItsOwnMemory) {
  const std::string text(3 << 20, 'y');
  const std::string stream = reply_frame(7, ReplyKind::json, text);
  ReplyReader reader;
  std::vector<ReplyFrame> got;
  std::size_t at = 0;
  std::size_t receives = 0;
  while (at < stream.size()) {
    const auto space = reader.space();
    const std::size_t size = std::min(space.size(), stream.size() - at);
    std::memcpy(space.data(), stream.data() + at, size);
    at += size;
    ++receives;
    ASSERT_TRUE(reader.received(size, got));
  }
  // The staging buffer's worth, then the rest of the text in one piece.
  EXPECT_EQ(receives, 2u);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].text.view(), text);
}

TEST(ReplyReader, MalformedStreamsAreRefused) {
  std::string unknown_outcome = reply_frame(4, ReplyKind::json, "x");
  // Offset 8 + 4 = 12 is the outcome byte, just after the length and the id; 9 is no kind the
  // reader accepts.
  unknown_outcome[sizeof(std::uint64_t) + sizeof(std::uint32_t)] = 9;
  std::string short_length = reply_frame(4, ReplyKind::json, "x");
  // Four is too small to cover even the id and the outcome byte, which take 5 bytes together.
  const std::uint64_t four = 4;
  std::memcpy(short_length.data(), &four, sizeof four);
  std::string huge = reply_frame(4, ReplyKind::json, "x");
  // The limit has to be enforced from the length alone, since the stream carries only a few bytes
  // after it.
  const std::uint64_t above = kMaxReply + 1;
  std::memcpy(huge.data(), &above, sizeof above);
  for (const std::string& stream : {unknown_outcome, short_length, huge}) {
    bool ok = true;
    (void)read_replies(stream, stream.size(), ok);
    EXPECT_FALSE(ok);
  }
}

}  // namespace
}  // namespace pelbrook::channel
