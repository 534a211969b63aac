// libFuzzer harness for the call frames the host reads from the web process.
// Every frame read is written again as the extension would and must read back
// the same; a call that is not local must come out with its body unread.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "app/channel/call_frame.hpp"
#include "app/channel/call_payload.hpp"
#include "fuzz_check.hpp"

using namespace pelbrook::channel;
using pelbrook::fuzz::require;

namespace {

void check_round_trip(const CallFrame& frame) {
  CallWriter writer(frame.id, frame.flags, frame.name, frame.body);
  for (const ByteMember& member : frame.members) {
    require(writer.add_member(member.key, member.bytes.data(), member.bytes.size()), "a frame read fits again");
  }
  const std::string wire = std::move(writer).finish();
  SpanSource source(std::span(reinterpret_cast<const std::uint8_t*>(wire.data()), wire.size()));
  const auto again = read_call(source);
  require(again.has_value() && source.at_end(), "a written frame reads back whole");
  require(again->id == frame.id && again->flags == frame.flags && again->name == frame.name &&
              again->body == frame.body && again->members.size() == frame.members.size(),
          "a written frame reads back the same");
  for (std::size_t i = 0; i < frame.members.size(); ++i) {
    require(again->members[i].key == frame.members[i].key && again->members[i].bytes == frame.members[i].bytes,
            "members read back the same");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SpanSource source(std::span<const std::uint8_t>(data, size));
  while (auto frame = read_call(source)) {
    if ((frame->flags & kLocalPage) == 0) {
      require(frame->body.empty() && frame->members.empty(), "a call that is not local keeps no body");
      continue;
    }
    check_round_trip(*frame);
    (void)call_payload(*frame);
  }
  return 0;
}
