// The worker frame decoder, cross-checked against the JSON library's own parse:
// a line the decoder takes is one JSON value and nothing else (once its lone
// surrogate escapes, which the decoder reads as U+FFFD, are mended). The fast
// reading of event lines is checked against the decoder: what it takes, the
// decoder reads as the same event.
#include "bridge/frame_scan.hpp"
#include "bridge/line_protocol.hpp"
#include "bridge/line_reader.hpp"
#include "bridge/lone_surrogates.hpp"
#include "fuzz_check.hpp"

using namespace pelbrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line = fuzz::text_of(data, size);
  auto frame = deserialize_frame(line);
  if (frame && fuzz::bracket_depth(line) <= 127) {
    const std::optional<std::string> mended = mend_lone_surrogates(line);
    fuzz::require(!Json::parse(mended ? *mended : std::string(line), nullptr, false).is_discarded(),
                  "a decoded frame is valid JSON");
  }
  if (frame) fuzz::require(line.find('\0') == std::string_view::npos, "no frame holds a NUL");

  // The fast reading sees lines as the reader hands them on: valid UTF-8.
  const std::string cleaned = clean_line(line);
  if (const auto payload = event_line_payload(cleaned)) {
    auto full = deserialize_frame(cleaned);
    fuzz::require(full && std::holds_alternative<FrameEvent>(*full), "a fast event is an event");
    const Json fast = Json::parse(payload->text, nullptr, false);
    fuzz::require(!fast.is_discarded(), "a fast payload is JSON");
    fuzz::require(fast == Json::parse(bridge_event_payload(std::get<FrameEvent>(*full)).text),
                  "a fast payload means what the decoder reads");
  }
  (void)reply_id_of_head(line);
  return 0;
}
