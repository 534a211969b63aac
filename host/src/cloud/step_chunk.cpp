#include "cloud/step_chunk.hpp"

#include <cstdio>

#include "cloud/artifact_rules.hpp"
#include "cloud/digest_text.hpp"
#include "cloud/json_document.hpp"
#include "cloud/sorted_json_text.hpp"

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

bool bytes_are_proved(const ArtifactRequest& request, std::string_view content) {
  return content.size() <= kMaxCloudArtifactBytes && sha256_text(content) == request.sha256;
}

std::expected<Json, std::string> chunk_from_proved_bytes(const ArtifactRequest& request, std::string_view content) {
  auto chunk = parse_json_document(content);
  if (!chunk) return fail(std::string(kInvalidStepFile));
  if (!names_this_run(*chunk, request)) return fail(std::string(kStepIdentityMismatch));
  return std::move(*chunk);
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

namespace {

// Steps that both readers share: the path, and one read of the stored file
// whose bytes are proved before anything parses them (so what is parsed is
// what was proved, whatever happens to the file meanwhile).
std::expected<std::string, std::string> proved_chunk_bytes(const std::filesystem::path& cloud_root,
                                                           const ArtifactRequest& request) {
  if (!is_cloud_step_chunk_path(request.relative_path) || !names_allowed_artifact(request)) {
    return fail(std::string(kStepIntegrityFailed));
  }
  auto content = read_stored_artifact(cloud_root, request);
  if (!content || !bytes_are_proved(request, *content)) return fail(std::string(kStepIntegrityFailed));
  return std::move(*content);
}

// The members the identity test reads, from the outline: the four ids and
// `schema` as they stand, and each event reduced to its `seq`.
Json identity_members(const JsonOutline& chunk) {
  if (chunk.kind != JsonOutline::Kind::Object) return nullptr;
  Json members = Json::object();
  for (std::size_t i = 0; i < chunk.keys.size(); ++i) {
    const std::string& key = chunk.keys[i];
    const JsonOutline& value = chunk.children[i];
    if (key == "events" && value.kind == JsonOutline::Kind::Array) {
      Json events = Json::array();
      for (const JsonOutline& event : value.children) {
        Json reduced = event.kind == JsonOutline::Kind::Object ? Json::object() : Json(nullptr);
        for (std::size_t j = 0; j < event.keys.size(); ++j) {
          if (event.keys[j] == "seq") reduced["seq"] = event.children[j].parsed();
        }
        events.push_back(std::move(reduced));
      }
      members["events"] = std::move(events);
    } else if (key == "schema" || key == "owner" || key == "candidate_user_id" || key == "run_id" || key == "events") {
      members[key] = value.parsed();
    }
  }
  return members;
}

}  // namespace

std::expected<Json, std::string> load_cloud_step_chunk(const std::filesystem::path& cloud_root,
                                                       const ArtifactRequest& request) {
  auto content = proved_chunk_bytes(cloud_root, request);
  if (!content) return fail(std::move(content.error()));
  return chunk_from_proved_bytes(request, *content);
}

std::expected<Json, std::string> step_chunk_from_bytes(const ArtifactRequest& request, std::string_view content) {
  if (!bytes_are_proved(request, content)) return fail(std::string(kStepIntegrityFailed));
  return chunk_from_proved_bytes(request, content);
}

std::expected<WireJson, std::string> load_cloud_step_chunk_text(const std::filesystem::path& cloud_root,
                                                                const ArtifactRequest& request) {
  auto content = proved_chunk_bytes(cloud_root, request);
  if (!content) return fail(std::move(content.error()));
  // The usual chunk: its outline passes the identity test and is written out
  // with long texts copied as they stand. Anything else (not JSON, a refused
  // identity) takes the full parse, which gives the same answer and text.
  if (auto outline = read_json_outline(*content); outline && names_this_run(identity_members(*outline), request)) {
    // Stored as the page would get it: the bytes go as they are.
    if (outline->source_is_written) {
      if (outline->source.size() == content->size()) return WireJson(JsonText{std::move(*content)});
      return WireJson(JsonText{std::string(outline->source)});
    }
    std::string text;
    text.reserve(content->size());
    write_sorted_json(*outline, text);
    return WireJson(JsonText{std::move(text)});
  }
  auto chunk = chunk_from_proved_bytes(request, *content);
  if (!chunk) return fail(std::move(chunk.error()));
  return WireJson(std::move(*chunk));
}

}  // namespace pelbrook
