// libFuzzer harness for the reply stream the extension reads from the host.
// The first byte sets how the rest is cut into receives; the replies must be
// the same however it is cut, and written again they must be the bytes they
// were read from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/channel/call_frame.hpp"
#include "app/channel/reply_reader.hpp"
#include "fuzz_check.hpp"

using namespace pelbrook::channel;
using pelbrook::fuzz::require;

namespace {

std::vector<ReplyFrame> read_all(std::string_view stream, std::size_t piece, bool& ok) {
  ReplyReader reader;
  std::vector<ReplyFrame> got;
  ok = true;
  std::size_t at = 0;
  while (at < stream.size()) {
    const auto space = reader.space();
    require(!space.empty(), "there is always room to receive");
    const std::size_t step = std::min({piece, space.size(), stream.size() - at});
    std::memcpy(space.data(), stream.data() + at, step);
    at += step;
    if (!reader.received(step, got)) {
      ok = false;
      break;
    }
  }
  return got;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = data[0] == 0 ? size : data[0];
  const std::string_view stream = pelbrook::fuzz::text_of(data + 1, size - 1);
  bool whole_ok = false;
  bool cut_ok = false;
  const auto whole = read_all(stream, stream.size() + 1, whole_ok);
  const auto cut = read_all(stream, piece, cut_ok);
  require(whole_ok == cut_ok && whole.size() == cut.size(), "the cut does not change what is read");
  std::string written;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    require(whole[i].id == cut[i].id && whole[i].ok == cut[i].ok && whole[i].bytes == cut[i].bytes &&
                whole[i].text.view() == cut[i].text.view(),
            "the cut does not change a reply");
    require(whole[i].ok || !whole[i].bytes, "only a resolved reply carries bytes");
    const ReplyKind kind = whole[i].bytes ? ReplyKind::bytes : whole[i].ok ? ReplyKind::json : ReplyKind::rejected;
    written += reply_frame(whole[i].id, kind, whole[i].text.view());
  }
  require(stream.starts_with(written), "replies are the bytes they were read from");
  return 0;
}
