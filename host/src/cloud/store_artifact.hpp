#pragma once
// Stores one downloaded file of a cloud run in its run folder, after proving
// identity, path, size, digest and (for screenshots) the PNG signature. An
// identical stored file is left alone, content and time; otherwise the file is
// replaced whole through a temporary file.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "cloud/artifact_request.hpp"

namespace pelbrook {

inline constexpr std::string_view kInvalidIdentityOrPath = "Invalid cloud artifact identity or path";
inline constexpr std::string_view kIntegrityFailed = "Cloud artifact integrity check failed";
inline constexpr std::string_view kScreenshotNotPng = "Cloud screenshot is not PNG data";
inline constexpr std::string_view kTargetNotRegularFile = "Cloud asset target is not a regular file";

// The stored file's path as text, or the error text for the page.
std::expected<std::string, std::string> store_cloud_artifact(const std::filesystem::path& cloud_root,
                                                             const ArtifactRequest& request, std::string_view content);

// "{stem}.part-{pid}-{nanos}": the extension after the last dot replaced.
std::string temporary_file_name(std::string_view file_name, std::uint32_t pid, std::uint64_t nanos);

}  // namespace pelbrook
