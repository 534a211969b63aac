#include "history/run_summary.hpp"

#include <algorithm>

#include "cloud/json_document.hpp"

namespace pelbrook {
namespace {

Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace

JobSummary job_summary_of(const Json& description) {
  return {text_member(description, "title"), text_member(description, "company"), text_member(description, "location")};
}

Json run_summary_json(RunSummary run) {
  Json job = nullptr;
  if (run.job) {
    job = Json{{"title", optional_text(run.job->title)},
               {"company", optional_text(run.job->company)},
               {"location", optional_text(run.job->location)}};
  }
  return Json{{"run_dir", run.run_dir},
              {"name", run.name},
              {"result", std::move(run.result)},
              {"mtime_ms", run.mtime_ms},
              {"job", std::move(job)},
              {"resume_pdf", optional_text(run.resume_pdf)},
              {"cover_letter_pdf", optional_text(run.cover_letter_pdf)},
              {"cloud_run_id", optional_text(run.cloud_run_id)},
              {"cloud_status", optional_text(run.cloud_status)},
              {"cloud_stage", optional_text(run.cloud_stage)},
              {"server_run_id", optional_text(run.server_run_id)}};
}

Json run_list_json(std::vector<RunSummary> runs) {
  Json list = Json::array();
  for (RunSummary& run : runs) list.push_back(run_summary_json(std::move(run)));
  return list;
}

void sort_run_summaries(std::vector<RunSummary>& runs) {
  std::stable_sort(runs.begin(), runs.end(),
                   [](const RunSummary& a, const RunSummary& b) { return a.mtime_ms > b.mtime_ms; });
}

}  // namespace pelbrook
