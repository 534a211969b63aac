#pragma once
// Is the stored file still the intact artifact with the given digest? Every
// failure, of an argument or of the file system, is simply false; nothing on
// disk changes.
#include <filesystem>

#include "cloud/artifact_request.hpp"

namespace pelbrook {

bool cloud_artifact_verified(const std::filesystem::path& cloud_root, const ArtifactRequest& request);

}  // namespace pelbrook
