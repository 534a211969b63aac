// libFuzzer harness for what the host reads from the web process: call
// frames and reply streams of the page channel.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "app/channel/call_frame.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelbrook::channel;
  SpanSource source(std::span<const std::uint8_t>(data, size));
  while (auto frame = read_call(source)) {
  }
  std::string replies(reinterpret_cast<const char*>(data), size);
  (void)reply_bytes_wanted(replies);
  (void)take_replies(replies);
  return 0;
}
