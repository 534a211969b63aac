// Store paths: whatever is taken is a .json file directly in the data folder
// or in its stores folder.
#include "app/plugins/store/store_path.hpp"
#include "fuzz_check.hpp"

using namespace pelbrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path folder = "/data";
  if (auto file = resolve_store_path(folder, fuzz::text_of(data, size))) {
    fuzz::require(file->parent_path() == folder || file->parent_path() == folder / kStoreFolder, "in its folder");
    const std::string name = file->filename().string();
    fuzz::require(name.ends_with(".json") && !name.starts_with('.') && name.find('/') == std::string::npos,
                  "a plain name");
    fuzz::require(!fuzz::has_control(name), "no control characters");
  }
  return 0;
}
