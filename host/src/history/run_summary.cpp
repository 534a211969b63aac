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
// run's parsed `result` keeps its sorted keys. The object is left open.
void write_record_head(std::string& out, const RunSummary& run) {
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
  record.text("cloud_stage", run.cloud_stage);
}

void write_record_tail(std::string& out, const std::optional<std::string>& server_run_id) {
  out += R"(,"server_run_id":)";
  out += server_run_id ? Json(*server_run_id).dump() : "null";
  out += '}';
}

void write_listed(std::string& out, const ListedRun& run) {
  if (run.head) out += *run.head;
  write_record_tail(out, run.server_run_id);
}

}  // namespace

std::string run_record_head(const RunSummary& run) {
  std::string head;
  write_record_head(head, run);
  return head;
}

ListedRun listed_run(RunSummary run) {
  return {run.mtime_ms, std::make_shared<const std::string>(run_record_head(run)), std::move(run.server_run_id)};
}

JsonText run_summary_json(const RunSummary& run) {
  JsonText text{run_record_head(run)};
  write_record_tail(text.text, run.server_run_id);
  return text;
}

JsonText run_list_json(const std::vector<ListedRun>& runs) {
  // A long history is megabytes of text: its size is known before it is
  // written, so it is written once into place.
  std::size_t size = 2;
  for (const ListedRun& run : runs) size += (run.head ? run.head->size() : 0) + 64;
  JsonText text;
  text.text.reserve(size);
  text.text += '[';
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (i > 0) text.text += ',';
    write_listed(text.text, runs[i]);
  }
  text.text += ']';
  return text;
}

void sort_listed_runs(std::vector<ListedRun>& runs) {
  std::stable_sort(runs.begin(), runs.end(),
                   [](const ListedRun& a, const ListedRun& b) { return a.mtime_ms > b.mtime_ms; });
}

}  // namespace pelbrook
