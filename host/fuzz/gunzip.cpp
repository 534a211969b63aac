// Gzip data: refused or unpacked within the limit.
#include "app/plugins/updater/gunzip.hpp"
#include "fuzz_check.hpp"

using namespace pelbrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::uint64_t kLimit = 1 << 20;
  if (auto out = gunzip(fuzz::text_of(data, size), kLimit)) fuzz::require(out->size() <= kLimit, "within the limit");
  return 0;
}
