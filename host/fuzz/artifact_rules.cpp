// Cloud artifact paths: whatever is allowed stays inside the run folder.
#include "cloud/artifact_rules.hpp"
#include "fuzz_check.hpp"

using namespace pelbrook;

// Only an accepted path is checked; the three later predicates run on every input with results
// dropped, so only a crash in them shows.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path = fuzz::text_of(data, size);
  if (is_allowed_cloud_artifact_path(path)) {
    fuzz::require(!path.empty() && !path.starts_with('/'), "relative");
    // Matches anywhere, not by segment: accepting `a..b` would also abort the run.
    fuzz::require(path.find("..") == std::string_view::npos, "no parent step");
    fuzz::require(!fuzz::has_control(path), "no control characters");
  }
  (void)is_cloud_screenshot_path(path);
  (void)is_cloud_step_chunk_path(path);
  (void)is_cloud_id(path);
  return 0;
}
