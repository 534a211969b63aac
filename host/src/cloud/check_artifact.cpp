/*
 * Tests the names first, then reads the whole file and digests it anew on each call; no earlier
 * result is kept.
 */
#include "cloud/check_artifact.hpp"

#include "cloud/artifact_rules.hpp"

namespace pelbrook {

bool cloud_artifact_verified(const std::filesystem::path& cloud_root, const ArtifactRequest& request) {
  if (!names_allowed_artifact(request)) return false;
  auto content = read_stored_artifact(cloud_root, request);
  return content && verify_artifact_bytes(request.relative_path, request.sha256, *content);
}

}  // namespace pelbrook
