// Update manifests and the order of versions: no crash, and an order that is
// consistent both ways.
#include "app/plugins/updater/update_manifest.hpp"
#include "app/plugins/updater/semver_order.hpp"
#include "fuzz_check.hpp"

using namespace pelbrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::text_of(data, size);
  if (auto manifest = parse_update_manifest(text)) {
    if (auto package = package_for(*manifest, "linux-x86_64")) {
      fuzz::require(is_package_address(package->url), "a package comes over https");
    }
  }
  // The same input serves a second check: the text before the first newline and all the text after
  // it are read as two versions, so "1.0.0\n1.0.1" gives the parser 1.0.0 and 1.0.1. Without a
  // newline there is no pair to compare.
  const std::size_t half = text.find('\n');
  if (half == std::string_view::npos) return 0;
  auto a = parse_release_version(text.substr(0, half));
  auto b = parse_release_version(text.substr(half + 1));
  if (a && b) {
    // The two results must be exact negatives, so 1 one way and -2 the other would fail.
    fuzz::require(compare_versions(*a, *b) == -compare_versions(*b, *a), "the order is antisymmetric");
    fuzz::require(compare_versions(*a, *a) == 0, "a version equals itself");
  }
  return 0;
}
