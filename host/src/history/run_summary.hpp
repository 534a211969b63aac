#pragma once
// The records of the list_runs reply and their order: newest first, runs of
// equal time in the order they were found (local runs before cloud runs).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ipc/command_result.hpp"

namespace pelbrook {

struct JobSummary {
  std::optional<std::string> title;
  std::optional<std::string> company;
  std::optional<std::string> location;
};

struct RunSummary {
  std::string run_dir;
  std::string name;
  Json result;  // null when missing, unreadable or not JSON
  std::int64_t mtime_ms = 0;
  std::optional<JobSummary> job;
  std::optional<std::string> resume_pdf;
  std::optional<std::string> cover_letter_pdf;
  std::optional<std::string> cloud_run_id;
  std::optional<std::string> cloud_status;
  std::optional<std::string> cloud_stage;
  std::optional<std::string> server_run_id;
};

// The job description's title, company and location where each is a text; a
// document that is not an object gives a summary of three nulls.
JobSummary job_summary_of(const Json& description);

// One record of a listing. Its last member, server_run_id, comes from the
// page's ids rather than from disk, so the rest is written once and may be
// shared between listings.
struct ListedRun {
  std::int64_t mtime_ms = 0;
  std::shared_ptr<const std::string> head;  // "{" and every member before server_run_id
  std::optional<std::string> server_run_id;
};

// Every key written every time, absent values as null.
// Written with the keys in the order above.
std::string run_record_head(const RunSummary& run);
ListedRun listed_run(RunSummary run);
JsonText run_summary_json(const RunSummary& run);
JsonText run_list_json(const std::vector<ListedRun>& runs);

// Stable, by mtime_ms descending (signed comparison).
void sort_listed_runs(std::vector<ListedRun>& runs);

}  // namespace pelbrook
