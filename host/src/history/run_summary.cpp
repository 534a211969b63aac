#include "history/run_summary.hpp"

#include <algorithm>

#include "cloud/json_document.hpp"
#include "history/parallel_map.hpp"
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
  // A long history is megabytes of text. Each record's place in it is known
  // once its last member is written, so slices of records are copied into
  // place side by side: a single thread would spend most of its time taking
  // the fresh pages of the text one by one.
  constexpr std::size_t kSlice = 256;
  std::vector<std::size_t> slices;
  for (std::size_t first = 0; first < runs.size(); first += kSlice) slices.push_back(first);
  auto tails = parallel_map<std::vector<std::string>>(
      slices,
      [&](std::size_t first) {
        std::vector<std::string> slice;
        for (std::size_t i = first; i < std::min(runs.size(), first + kSlice); ++i) {
          slice.emplace_back();
          write_record_tail(slice.back(), runs[i].server_run_id);
        }
        return slice;
      },
      1);
  std::vector<std::size_t> offsets(runs.size() + 1);
  offsets[0] = 1;  // after "["
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::size_t head = runs[i].head ? runs[i].head->size() : 0;
    offsets[i + 1] = offsets[i] + head + tails[i / kSlice][i % kSlice].size() + (i + 1 < runs.size() ? 1 : 0);
  }
  JsonText text;
  text.text.resize_and_overwrite(offsets.back() + 1, [&](char* out, std::size_t size) {
    out[0] = '[';
    parallel_map<bool>(
        slices,
        [&](std::size_t first) {
          for (std::size_t i = first; i < std::min(runs.size(), first + kSlice); ++i) {
            char* at = out + offsets[i];
            if (runs[i].head) at = std::copy(runs[i].head->begin(), runs[i].head->end(), at);
            const std::string& tail = tails[i / kSlice][i % kSlice];
            at = std::copy(tail.begin(), tail.end(), at);
            if (i + 1 < runs.size()) *at = ',';
          }
          return true;
        },
        1);
    out[size - 1] = ']';
    return size;
  });
  return text;
}

void sort_listed_runs(std::vector<ListedRun>& runs) {
  std::stable_sort(runs.begin(), runs.end(),
                   [](const ListedRun& a, const ListedRun& b) { return a.mtime_ms > b.mtime_ms; });
}

}  // namespace pelbrook
