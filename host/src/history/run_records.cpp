/*
 * Builds one run's RunSummary by opening its folder and reading small JSON files relative to that
 * descriptor. Both builders share the JSON helpers but differ in how they vouch for PDFs: a local
 * run's PDF needs only to stand in the folder, while a cloud run's must match the digest its state
 * lists. Each step fills its own field, so a failed one leaves the others as they are.
 */
#include "history/run_records.hpp"

#include <sys/stat.h>

#include "cloud/artifact_rules.hpp"
#include "cloud/json_document.hpp"
#include "history/cached_artifact_check.hpp"
#include "platform/file_entry.hpp"
#include "platform/path_text.hpp"

namespace pelbrook {
namespace {

// Each path has exactly one folder above the file; `existing_file_path` checks just that first
// folder, so a deeper path would leave its middle folders unchecked.
constexpr std::string_view kResumePdf = "resume-tailoring/tailored-resume.pdf";
constexpr std::string_view kCoverLetterPdf = "cover-letter-tailoring/cover-letter.pdf";
constexpr std::string_view kJobDescription = "resume-tailoring/job-description.json";

// Run files are small; the store's own limit bounds what one read may hold.
std::optional<Json> read_json_below(int dir_fd, std::string_view relative) {
  auto text = read_file_below(dir_fd, relative, kMaxCloudArtifactBytes);
  if (!text) return std::nullopt;
  return parse_json_document(*text);
}

// A file holding the JSON text `null` and a file that is missing give the same result.
Json read_result(int run_fd) { return read_json_below(run_fd, "result.json").value_or(Json(nullptr)); }

// No description gives no summary at all, written as "job": null; one that parses but is not an
// object still gives a summary, with three nulls inside.
std::optional<JobSummary> read_job_summary(int run_fd) {
  auto description = read_json_below(run_fd, kJobDescription);
  if (!description) return std::nullopt;
  return job_summary_of(*description);
}

// Something that is no link stands at "folder/name" (a folder counts too),
// and the folder itself is no link. Only metadata is read here.
std::optional<std::string> existing_file_path(int run_fd, const std::filesystem::path& run_dir,
                                              std::string_view relative) {
  const std::string folder(relative.substr(0, relative.find('/')));
  // The folder is checked on its own first, because looking up the full path would pass through a
  // link standing in the folder's place.
  auto folder_kind = entry_kind_at(run_fd, folder.c_str());
  if (!folder_kind || *folder_kind != EntryKind::directory) return std::nullopt;
  auto kind = entry_kind_at(run_fd, std::string(relative).c_str());
  if (!kind || *kind == EntryKind::link) return std::nullopt;
  return path_text(run_dir / relative);
}

// `request` is taken by value: the digest is filled into this copy, so the caller can reuse its
// own for the next PDF. The check goes by `cloud_root` and `request` while the returned text comes
// from `run_dir`, so both must name the same run folder.
std::optional<std::string> verified_cloud_artifact_path(const std::filesystem::path& cloud_root,
                                                        ArtifactRequest request, const Json& state,
                                                        const std::filesystem::path& run_dir) {
  auto artifacts = state.find("artifacts");
  if (artifacts == state.end() || !artifacts->is_array()) return std::nullopt;
  for (const Json& artifact : *artifacts) {
    auto path = text_member(artifact, "path");
    if (!path || *path != request.relative_path) continue;
    auto digest = text_member(artifact, "sha256");
    if (!digest) return std::nullopt;  // only the first listing of the path counts
    request.sha256 = std::move(*digest);
    if (!cloud_artifact_verified_cached(cloud_root, request, listing_digest_cache())) return std::nullopt;
    return path_text(run_dir / request.relative_path);
  }
  return std::nullopt;
}

}  // namespace

RunSummary local_run_summary(int runs_fd, const std::filesystem::path& runs_root, LocalRunDir run) {
  const auto run_dir = runs_root / run.name;
  RunSummary summary;
  summary.run_dir = path_text(run_dir);
  summary.name = lossy_utf8(run.name);
  summary.server_run_id = std::move(run.server_run_id);
  summary.result = nullptr;
  auto folder = open_dir_at(runs_fd, run.name.c_str());
  if (!folder) return summary;  // gone or replaced since the scan: a record of nulls
  summary.result = read_result(folder->get());
  struct stat info;
  // Taken from the open descriptor, so the time belongs to the folder that was read even if its
  // path now names another. On failure it stays 0, which sorts behind every later time.
  if (::fstat(folder->get(), &info) == 0) summary.mtime_ms = mtime_ms_of(info);
  summary.job = read_job_summary(folder->get());
  summary.resume_pdf = existing_file_path(folder->get(), run_dir, kResumePdf);
  summary.cover_letter_pdf = existing_file_path(folder->get(), run_dir, kCoverLetterPdf);
  return summary;
}

RunSummary cloud_run_summary(const std::filesystem::path& cloud_root, std::string_view owner,
                             std::string_view candidate, CloudRunDir run) {
  // `at` and `get` throw when the member is absent or no string, so the state must already hold a
  // text run_id.
  const std::string run_id = run.state.at("run_id").get<std::string>();
  RunSummary summary;
  summary.run_dir = path_text(run.path);
  summary.name = "Cloud application " + run_id;
  summary.result = nullptr;
  summary.mtime_ms = run.state_mtime_ms;
  if (auto root = open_dir_no_follow(cloud_root)) {
    // Only the last part of `run.path` is opened, below the root, so the run must be a direct
    // child of `cloud_root`. If either open fails, result and job stay null and the PDFs are still
    // checked.
    if (auto folder = open_dir_at(root->get(), run.path.filename().c_str())) {
      summary.result = read_result(folder->get());
      summary.job = read_job_summary(folder->get());
    }
  }
  ArtifactRequest request{std::string(owner), std::string(candidate), run_id, "", ""};
  request.relative_path = kResumePdf;
  summary.resume_pdf = verified_cloud_artifact_path(cloud_root, request, run.state, run.path);
  request.relative_path = kCoverLetterPdf;
  summary.cover_letter_pdf = verified_cloud_artifact_path(cloud_root, request, run.state, run.path);
  summary.cloud_run_id = run_id;
  summary.server_run_id = run_id;
  summary.cloud_status = text_member(run.state, "status");
  summary.cloud_stage = text_member(run.state, "stage");
  return summary;
}

}  // namespace pelbrook
