#pragma once
// The rules every operation of the cloud store shares: what names a cloud run,
// which relative paths may be stored in its folder, the size limit, and how
// stored content is proved. All pure tests on texts and bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace pelbrook {

// Inclusive: content of exactly this many bytes is within the limit.
inline constexpr std::uint64_t kMaxCloudArtifactBytes = 16'777'216;

// A UUID in its 36-byte hyphenated text form, hex digits of either case.
bool is_cloud_id(std::string_view text);

bool is_allowed_cloud_artifact_path(std::string_view relative);
// screenshots/failure-final.png, or screenshots/<3-9 digits>_<label>.png
bool is_cloud_screenshot_path(std::string_view relative);
// True at the first byte that is not an ASCII letter, digit, '-' or '_'.
bool has_invalid_screenshot_char(std::string_view label);
// cloud-steps/<10 digits>.json
bool is_cloud_step_chunk_path(std::string_view relative);

bool has_png_signature(std::string_view content);
// The PNG rule for screenshot paths, then the digest text compared byte for
// byte with `expected` (so an upper-case digest never matches).
bool verify_artifact_bytes(std::string_view relative, std::string_view expected, std::string_view content);

// "cloud_{owner}_{candidate}_{run}", the ids unchanged.
std::string cloud_run_folder_name(std::string_view owner, std::string_view candidate, std::string_view run);

}  // namespace pelbrook
