#include "app/channel/call_frame.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "app/channel/call_payload.hpp"

namespace pelbrook::channel {
namespace {

std::vector<std::uint8_t> joined(const std::vector<std::string>& headers, const std::vector<MemberView>& members) {
  std::vector<std::uint8_t> out(headers[0].begin(), headers[0].end());
  for (std::size_t i = 0; i < members.size(); ++i) {
    out.insert(out.end(), headers[i + 1].begin(), headers[i + 1].end());
    const auto* data = static_cast<const std::uint8_t*>(members[i].data);
    out.insert(out.end(), data, data + members[i].size);
  }
  return out;
}

TEST(CallFrame, ACallWithByteMembersBecomesThePayloadItStandsFor) {
  const std::string bytes("\x00\x07\xff", 3);
  const std::vector<MemberView> members{{"bytes", bytes.data(), bytes.size()}, {"empty", nullptr, 0}};
  const auto wire = joined(call_headers(9, kLocalPage, "save_cloud_artifact", R"({"sha256":"ab"})", members), members);
  SpanSource source(wire);
  auto frame = read_call(source);
  ASSERT_TRUE(frame);
  EXPECT_TRUE(source.at_end());
  EXPECT_EQ(frame->id, 9u);
  EXPECT_EQ(frame->flags, kLocalPage);
  EXPECT_EQ(frame->name, "save_cloud_artifact");

  const Json payload = std::get<Json>(call_payload(*frame));
  EXPECT_EQ(payload["sha256"], "ab");
  ASSERT_TRUE(payload["bytes"].is_binary());
  EXPECT_EQ(payload["bytes"].get_binary(), (std::vector<std::uint8_t>{0, 7, 255}));
  EXPECT_EQ(payload["empty"], Json::array());  // as an empty array in the JSON form would be
}

TEST(CallFrame, ARawBodyIsTheBytesAndTextThatIsNotJsonIsNull) {
  const auto raw = joined(call_headers(1, kRawBody, "app_data_dir", std::string_view("\x01\x02", 2), {}), {});
  SpanSource raw_source(raw);
  auto frame = read_call(raw_source);
  ASSERT_TRUE(frame);
  EXPECT_EQ(std::get<RawBytes>(call_payload(*frame)), (RawBytes{1, 2}));

  const auto broken = joined(call_headers(2, 0, "list_runs", "{", {}), {});
  SpanSource broken_source(broken);
  frame = read_call(broken_source);
  ASSERT_TRUE(frame);
  EXPECT_TRUE(std::get<Json>(call_payload(*frame)).is_null());
}

TEST(CallFrame, MalformedCallsEndTheChannel) {
  const std::string bytes(100, 'x');
  const std::vector<MemberView> members{{"bytes", bytes.data(), bytes.size()}};
  const auto good = joined(call_headers(3, 0, "save", "{}", members), members);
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
      with_length(kMaxFrame + 1),      // above the limit
      {},
  };
  for (const auto& wire : cases) {
    SpanSource source(wire);
    EXPECT_FALSE(read_call(source)) << wire.size();
  }
}

TEST(ReplyFrame, RepliesSplitWhereverTheBytesArrive) {
  const std::string stream = reply_frame(1, true, R"({"b":1,"a":2})") + reply_frame(2, false, "boom") +
                             reply_frame(3, true, std::string(70000, ' '));
  std::string buffer;
  std::vector<ReplyFrame> got;
  for (std::size_t at = 0; at < stream.size(); at += 777) {
    buffer.append(stream, at, 777);
    auto replies = take_replies(buffer);
    ASSERT_TRUE(replies);
    for (auto& reply : *replies) got.push_back(std::move(reply));
  }
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(got[0].text, R"({"b":1,"a":2})");
  EXPECT_FALSE(got[1].ok);
  EXPECT_EQ(got[1].text, "boom");
  EXPECT_EQ(got[2].id, 3u);
  EXPECT_EQ(got[2].text.size(), 70000u);

  std::string bad = reply_frame(4, true, "x");
  bad[sizeof(std::uint64_t) + sizeof(std::uint32_t)] = 9;  // neither resolved nor rejected
  EXPECT_FALSE(take_replies(bad));
}

}  // namespace
}  // namespace pelbrook::channel
