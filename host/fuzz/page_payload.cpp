// The page-payload decoder, cross-checked against the JSON library's own
// parse: the same value (byte strings read back as their arrays), or null.
// Lone surrogate escapes read as U+FFFD, so the reference parses the text
// with them replaced.
#include "ipc/page_payload.hpp"
#include "fuzz_check.hpp"
#include "ipc/lone_surrogates.hpp"

using namespace pelbrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  const Json value = parse_page_payload(text);
  // The library would stop at a NUL as at the end of the text; a payload never holds one.
  if (text.find('\0') != std::string_view::npos) {
    fuzz::require(value.is_null(), "a payload holding a NUL is refused");
    return 0;
  }
  const std::size_t depth = fuzz::bracket_depth(text);
  if (depth > kMaxPayloadDepth) {
    fuzz::require(value.is_null(), "a payload nested beyond the bound is refused");
    return 0;
  }
  const std::optional<std::string> mended = replace_lone_surrogate_escapes(text);
  if (mended) {
    fuzz::require(mended->size() == text.size(), "replacing lone surrogates keeps the length");
    fuzz::require(!replace_lone_surrogate_escapes(*mended), "no lone surrogate is left");
  }
  const Json reference = Json::parse(mended ? std::string_view(*mended) : text, nullptr, false);
  if (reference.is_discarded()) {
    fuzz::require(value.is_null(), "text that is not JSON gives null");
    return 0;
  }
  if (value.is_object() && reference.is_object()) {
    fuzz::require(value.size() == reference.size(), "the same members");
    for (const auto& [key, member] : value.items()) {
      fuzz::require(plain_json(member) == reference.at(key), "each member stands for what the text says");
    }
  } else {
    fuzz::require(plain_json(value) == reference, "the value is what the text says");
  }
  return 0;
}
