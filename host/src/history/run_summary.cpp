#include "history/run_summary.hpp"

#include <algorithm>

#include "cloud/json_document.hpp"

namespace pelbrook {
namespace {

// The records keep their keys in the order the page's contract lists them;
// nested parsed values (a run's `result`) keep their sorted keys.
using RecordJson = nlohmann::ordered_json;

RecordJson optional_text(const std::optional<std::string>& text) {
  return text ? RecordJson(*text) : RecordJson(nullptr);
}

}  // namespace

JobSummary job_summary_of(const Json& description) {
  return {text_member(description, "title"), text_member(description, "company"), text_member(description, "location")};
}

namespace {

RecordJson record_of(RunSummary run) {
  RecordJson job = nullptr;
  if (run.job) {
    job = RecordJson{{"title", optional_text(run.job->title)},
                     {"company", optional_text(run.job->company)},
                     {"location", optional_text(run.job->location)}};
  }
  return RecordJson{{"run_dir", run.run_dir},
                    {"name", run.name},
                    {"result", RecordJson(run.result)},
                    {"mtime_ms", run.mtime_ms},
                    {"job", std::move(job)},
                    {"resume_pdf", optional_text(run.resume_pdf)},
                    {"cover_letter_pdf", optional_text(run.cover_letter_pdf)},
                    {"cloud_run_id", optional_text(run.cloud_run_id)},
                    {"cloud_status", optional_text(run.cloud_status)},
                    {"cloud_stage", optional_text(run.cloud_stage)},
                    {"server_run_id", optional_text(run.server_run_id)}};
}

}  // namespace

JsonText run_summary_json(RunSummary run) { return {record_of(std::move(run)).dump()}; }

JsonText run_list_json(std::vector<RunSummary> runs) {
  RecordJson list = RecordJson::array();
  for (RunSummary& run : runs) list.push_back(record_of(std::move(run)));
  return {list.dump()};
}

void sort_run_summaries(std::vector<RunSummary>& runs) {
  std::stable_sort(runs.begin(), runs.end(),
                   [](const RunSummary& a, const RunSummary& b) { return a.mtime_ms > b.mtime_ms; });
}

}  // namespace pelbrook
