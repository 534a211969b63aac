// The tar reader and the unpacker on raw bytes: whatever is read is safe, and
// unpacking it writes nothing outside the target folder.
#include <unistd.h>

#include <filesystem>

#include "app/plugins/updater/unpack_tree.hpp"
#include "tar_entries.hpp"

using namespace pelbrook;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto entries = read_tar(fuzz::text_of(data, size));
  if (!entries) return 0;
  fuzz::require_safe_entries(*entries);
  if (entries->size() > 32) return 0;
  static const fs::path root = [] {
    char pattern[] = "/tmp/pelbrook-fuzz-tar-XXXXXX";
    return fs::path(::mkdtemp(pattern));
  }();
  fs::remove_all(root / "out");
  fs::create_directories(root / "out");
  (void)unpack_tree(*entries, root / "out");
  for (const auto& entry : fs::directory_iterator(root)) {
    fuzz::require(entry.path().filename() == "out", "nothing lands beside the target folder");
  }
  return 0;
}
