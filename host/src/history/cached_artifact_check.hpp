#pragma once
// cloud_artifact_verified for run listings: the stored file is opened as the
// store opens it (no link followed anywhere on the way) and read and hashed
// only when the cache holds no digest for the file as it stands now. Every
// failure is simply false; nothing on disk changes.
#include <chrono>
#include <filesystem>

#include "cloud/artifact_request.hpp"
#include "history/digest_cache.hpp"

namespace pelbrook {

bool cloud_artifact_verified_cached(const std::filesystem::path& cloud_root, const ArtifactRequest& request,
                                    DigestCache& cache,
                                    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace pelbrook
