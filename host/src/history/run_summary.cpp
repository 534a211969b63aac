#include "history/run_summary.hpp"

#include <algorithm>

#include "cloud/json_document.hpp"
#include "ipc/json_object_writer.hpp"

namespace pelbrook {

JobSummary job_summary_of(const Json& description) {
  return {text_member(description, "title"), text_member(description, "company"), text_member(description, "location")};
}

namespace {

// The record's keys keep the order the page's contract lists them in; the
// run's parsed `result` keeps its sorted keys.
void write_record(std::string& out, const RunSummary& run) {
  JsonObjectWriter record(out);
  record.member("run_dir", run.run_dir).member("name", run.name).member("result", run.result);
  record.member("mtime_ms", run.mtime_ms);
  if (run.job) {
    JsonObjectWriter job(record.raw("job"));
    job.text("title", run.job->title).text("company", run.job->company).text("location", run.job->location);
    job.close();
  } else {
    record.member("job", nullptr);
  }
  record.text("resume_pdf", run.resume_pdf).text("cover_letter_pdf", run.cover_letter_pdf);
  record.text("cloud_run_id", run.cloud_run_id).text("cloud_status", run.cloud_status);
  record.text("cloud_stage", run.cloud_stage).text("server_run_id", run.server_run_id);
  record.close();
}

}  // namespace

JsonText run_summary_json(const RunSummary& run) {
  JsonText text;
  write_record(text.text, run);
  return text;
}

JsonText run_list_json(const std::vector<RunSummary>& runs) {
  JsonText text{"["};
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (i > 0) text.text += ',';
    write_record(text.text, runs[i]);
  }
  text.text += ']';
  return text;
}

void sort_run_summaries(std::vector<RunSummary>& runs) {
  std::stable_sort(runs.begin(), runs.end(),
                   [](const RunSummary& a, const RunSummary& b) { return a.mtime_ms > b.mtime_ms; });
}

}  // namespace pelbrook
