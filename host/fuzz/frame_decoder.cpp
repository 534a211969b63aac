// The worker frame decoder, cross-checked against the JSON library's own parse:
// a line the decoder takes is one JSON value and nothing else.
#include "bridge/line_protocol.hpp"
#include "fuzz_check.hpp"

using namespace pelbrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line = fuzz::text_of(data, size);
  auto frame = deserialize_frame(line);
  if (frame && fuzz::bracket_depth(line) <= 127) {
    fuzz::require(!Json::parse(line, nullptr, false).is_discarded(), "a decoded frame is valid JSON");
  }
  if (frame) fuzz::require(line.find('\0') == std::string_view::npos, "no frame holds a NUL");
  return 0;
}
