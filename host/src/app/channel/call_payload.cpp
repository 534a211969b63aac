#include "app/channel/call_payload.hpp"

#include "ipc/page_payload.hpp"

namespace pelbrook::channel {

Payload call_payload(CallFrame& frame) {
  if (frame.flags & kRawBody) return RawBytes(frame.body.begin(), frame.body.end());
  Json value = parse_page_payload(frame.body);
  if (!value.is_object()) return value;
  for (ByteMember& member : frame.members) {
    // An empty array is an array in the JSON form too.
    value[member.key] = member.bytes.empty() ? Json::array() : Json::binary(std::move(member.bytes));
  }
  return value;
}

}  // namespace pelbrook::channel
