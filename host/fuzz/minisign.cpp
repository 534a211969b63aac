// Minisign keys and signatures: any text is refused cleanly or verified.
#include "app/plugins/updater/minisign_verify.hpp"
#include "fuzz_check.hpp"

using namespace pelbrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  (void)parse_minisign_key(text);
  static const MinisignKey key = [] {
    MinisignKey k;
    for (std::size_t i = 0; i < k.public_key.size(); ++i) k.public_key[i] = static_cast<std::uint8_t>(i);
    return k;
  }();
  (void)verify_minisign("package", text, key);
  return 0;
}
