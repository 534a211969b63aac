#include "cloud/step_chunk.hpp"

#include <cstdio>

#include "cloud/artifact_rules.hpp"
#include "cloud/check_artifact.hpp"
#include "cloud/digest_text.hpp"
#include "cloud/json_document.hpp"
#include "platform/os_error.hpp"

namespace pelbrook {
namespace {

std::string chunk_path_for_seq(std::uint64_t seq) {
  char path[64];
  std::snprintf(path, sizeof path, "cloud-steps/%010llu.json", static_cast<unsigned long long>((seq - 1) / 100 + 1));
  return path;
}

bool text_equals(const Json& chunk, const char* key, std::string_view expected) {
  auto text = text_member(chunk, key);
  return text && *text == expected;
}

bool names_this_run(const Json& chunk, const ArtifactRequest& request) {
  if (!chunk.is_object()) return false;
  auto schema = chunk.find("schema");
  if (schema == chunk.end() || !is_integer_one(*schema)) return false;
  if (!text_equals(chunk, "owner", request.owner) || !text_equals(chunk, "candidate_user_id", request.candidate) ||
      !text_equals(chunk, "run_id", request.run)) {
    return false;
  }
  auto events = chunk.find("events");
  return events != chunk.end() && step_events_fit_chunk(request.relative_path, *events);
}

}  // namespace

bool step_events_fit_chunk(std::string_view relative, const Json& events) {
  if (!events.is_array() || events.size() > kMaxStepEventsPerChunk) return false;
  for (const Json& event : events) {
    if (!event.is_object()) return false;
    auto seq = event.find("seq");
    if (seq == event.end() || !seq->is_number_integer()) return false;
    if (!seq->is_number_unsigned() && seq->get<std::int64_t>() < 0) return false;  // a sign is never a seq
    const auto number = seq->get<std::uint64_t>();
    if (number == 0 || chunk_path_for_seq(number) != relative) return false;
  }
  return true;
}

std::expected<Json, std::string> load_cloud_step_chunk(const std::filesystem::path& cloud_root,
                                                       const ArtifactRequest& request) {
  if (!is_cloud_step_chunk_path(request.relative_path) || !cloud_artifact_verified(cloud_root, request)) {
    return fail(std::string(kStepIntegrityFailed));
  }
  auto content = read_stored_artifact(cloud_root, request);
  if (!content) {
    if (content.error() == std::errc::file_too_large) return fail(std::string(kStepIntegrityFailed));
    return fail(os_error_text(content.error()));
  }
  return step_chunk_from_bytes(request, *content);
}

std::expected<Json, std::string> step_chunk_from_bytes(const ArtifactRequest& request, std::string_view content) {
  if (content.size() > kMaxCloudArtifactBytes || sha256_text(content) != request.sha256) {
    return fail(std::string(kStepIntegrityFailed));
  }
  auto chunk = parse_json_document(content);
  if (!chunk) return fail(std::string(kInvalidStepFile));
  if (!names_this_run(*chunk, request)) return fail(std::string(kStepIdentityMismatch));
  return std::move(*chunk);
}

}  // namespace pelbrook
