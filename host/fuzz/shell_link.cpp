// The outside-link check: what passes is a bounded mail, telephone or web
// link without white space or control characters.
#include "app/shell_pattern.hpp"
#include "fuzz_check.hpp"

using namespace pelbrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view link = fuzz::text_of(data, size);
  if (matches_shell_open_pattern(link)) {
    fuzz::require(link.size() <= kMaxOutsideLinkBytes, "bounded");
    fuzz::require(!fuzz::has_control(link) && link.find(' ') == std::string_view::npos, "no space or control");
    fuzz::require(link.starts_with("https://") || link.starts_with("http://") || link.starts_with("mailto:") ||
                      link.starts_with("tel:"),
                  "a web, mail or telephone link");
  }
  return 0;
}
