#pragma once
// Reading back a stored step history chunk: "cloud-steps/{:010}.json" holds the
// events whose seq runs from (n-1)*100+1 to n*100. The chunk is returned only
// when the stored file is intact, the bytes parsed are the very bytes whose
// digest was proved, and the document names this run and holds only events of
// its own number.
#include <expected>
#include <filesystem>
#include <string>

#include "cloud/artifact_request.hpp"
#include "ipc/command_result.hpp"

namespace pelbrook {

inline constexpr std::size_t kMaxStepEventsPerChunk = 100;

inline constexpr std::string_view kStepIntegrityFailed = "Cloud step integrity check failed";
inline constexpr std::string_view kInvalidStepFile = "Invalid cloud step file";
inline constexpr std::string_view kStepIdentityMismatch = "Cloud step identity did not match";

std::expected<Json, std::string> load_cloud_step_chunk(const std::filesystem::path& cloud_root,
                                                       const ArtifactRequest& request);

// The same chunk as the JSON text the page receives (keys sorted, compact),
// written without building the whole value when the chunk allows.
std::expected<WireJson, std::string> load_cloud_step_chunk_text(const std::filesystem::path& cloud_root,
                                                                const ArtifactRequest& request);

// The bytes of the second read, proved again before they are parsed: the file
// may have been replaced since the check, and only proved bytes are returned.
std::expected<Json, std::string> step_chunk_from_bytes(const ArtifactRequest& request, std::string_view content);

// Every event is an object whose unsigned, non-zero `seq` falls in the chunk
// that `relative` names; at most 100 events; none at all always fits.
bool step_events_fit_chunk(std::string_view relative, const Json& events);

}  // namespace pelbrook
