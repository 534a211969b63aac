// The embedded front end's lookup (over the test fixture's files): any request
// path finds an entry the table holds, or none, and never reads out of bounds.
#include "app/embedded_files.hpp"
#include "fuzz_check.hpp"

using namespace pelbrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path = fuzz::text_of(data, size);
  const EmbeddedTable& table = embedded::kFrontend;
  if (const EmbeddedEntry* entry = resolve_embedded_request(table, path)) {
    fuzz::require(table.find(entry->key) == entry, "the entry is the table's own");
  }
  if (const EmbeddedEntry* entry = table.find(path)) fuzz::require(entry->key == path, "found under its key");
  return 0;
}
