/*
 * Builds every location from the same run folder name, so a path shown to a caller and the file
 * read here agree. The path builders only join text and test nothing, so names_allowed_artifact
 * has to hold before any of them is used.
 */
#include "cloud/artifact_request.hpp"

#include "cloud/artifact_rules.hpp"

namespace pelbrook {

bool names_allowed_artifact(const ArtifactRequest& request) {
  return is_cloud_id(request.owner) && is_cloud_id(request.candidate) && is_cloud_id(request.run) &&
         is_allowed_cloud_artifact_path(request.relative_path);
}

std::filesystem::path run_folder_path(const std::filesystem::path& cloud_root, const ArtifactRequest& request) {
  return cloud_root / cloud_run_folder_name(request.owner, request.candidate, request.run);
}

std::filesystem::path artifact_path(const std::filesystem::path& cloud_root, const ArtifactRequest& request) {
  return run_folder_path(cloud_root, request) / request.relative_path;
}

FsResult<std::string> read_stored_artifact(const std::filesystem::path& cloud_root, const ArtifactRequest& request) {
  auto root = open_dir_no_follow(cloud_root);
  if (!root) return std::unexpected(root.error());
  // A sub-folder in the relative path, as in resume-tailoring/tailored-resume.pdf, simply becomes
  // one more step below the open root.
  const std::string below =
      cloud_run_folder_name(request.owner, request.candidate, request.run) + "/" + request.relative_path;
  return read_file_below(root->get(), below, kMaxCloudArtifactBytes);
}

}  // namespace pelbrook
