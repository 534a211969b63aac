#pragma once
// One stored artifact as the page names it: the run's three ids, the path
// inside the run folder and the digest the content must have.
#include <filesystem>
#include <string>

#include "platform/file_entry.hpp"

namespace pelbrook {

struct ArtifactRequest {
  std::string owner;
  std::string candidate;
  std::string run;
  std::string relative_path;
  std::string sha256;
};

// The three ids are cloud ids and the path is admitted; nothing on disk is
// touched before this holds, and with it no path can leave the run folder.
bool names_allowed_artifact(const ArtifactRequest& request);

std::filesystem::path run_folder_path(const std::filesystem::path& cloud_root, const ArtifactRequest& request);
// The run folder joined with the relative path, its slash kept as it is.
std::filesystem::path artifact_path(const std::filesystem::path& cloud_root, const ArtifactRequest& request);

// Reads the stored file whole, at most kMaxCloudArtifactBytes. The cloud root,
// the run folder, a sub-folder and the file are each opened without following
// a link, so a link anywhere on the way fails the read.
FsResult<std::string> read_stored_artifact(const std::filesystem::path& cloud_root, const ArtifactRequest& request);

}  // namespace pelbrook
