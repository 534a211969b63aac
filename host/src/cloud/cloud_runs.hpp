#pragma once
// Finds the stored cloud runs of one operator and candidate: run folders under
// the cloud root whose cloud-state.json is a regular file within the size
// limit, valid JSON, and names that same operator, candidate and run. Whatever
// fails leaves a folder out; there is no error result.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ipc/command_result.hpp"

namespace pelbrook {

struct CloudRunDir {
  std::filesystem::path path;   // the cloud root joined with the folder's name
  Json state;                   // the whole parsed cloud-state.json
  std::int64_t state_mtime_ms;  // its last-write time, 0 before 1970
};

// In the order of the directory listing. Names are tested before any other
// file-system call, so other candidates' folders cost nothing but the listing.
std::vector<CloudRunDir> list_cloud_runs(const std::filesystem::path& root, std::string_view owner,
                                         std::string_view candidate);

// The same in two steps, for callers that read the folders side by side: the
// folders under the open cloud root whose names fit (nothing read inside
// them), then one folder's checked state.
struct CloudRunFolder {
  std::string name;
  std::string run_id;
};
std::vector<CloudRunFolder> cloud_run_folders(int root_fd, std::string_view owner, std::string_view candidate);
std::optional<CloudRunDir> read_cloud_run(int root_fd, const std::filesystem::path& root, const CloudRunFolder& folder,
                                          std::string_view owner, std::string_view candidate);

}  // namespace pelbrook
