// libFuzzer harness for the outline reader of stored JSON: whatever it writes
// must be exactly what the full parser and writer give, and it must refuse
// whatever the full parser refuses; a document it finds already written is
// that text exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cloud/sorted_json_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pelbrook;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto outline = read_json_outline(text);
  Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!outline) return 0;
  if (parsed.is_discarded()) std::abort();
  std::string written;
  write_sorted_json(*outline, written);
  if (written != parsed.dump()) std::abort();
  // A document that says it is written already is passed on as it stands.
  if (outline->source_is_written && outline->source != written) std::abort();
  return 0;
}
