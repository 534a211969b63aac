#pragma once
// Matching local run folders to the run ids the page knows. A folder is named
// "apply_{start time}_{first 8 hex digits of the run id}"; the page passes full
// ids (or, for older runs, folder names).
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pelbrook {

// The first 8 bytes of a canonical lower-case UUID text, else none.
std::optional<std::string_view> canonical_uuid_prefix(std::string_view id);
// The 8 lower-case hex digits after the last "_" of "apply_…_xxxxxxxx", else none.
std::optional<std::string_view> run_folder_id8(std::string_view name);

struct RunMatch {
  std::optional<std::string> server_run_id;  // none when the prefix was ambiguous
};

// Built once per listing from the page's ids, which must outlive it (it holds
// views of them: a listing matches thousands of folder names, none of which
// should cost a copy); a folder matches by its exact name first, then by the
// id prefix at the end of its name.
class RunIdMatcher {
 public:
  explicit RunIdMatcher(const std::vector<std::string>& ids);

  bool empty() const { return ids_.empty(); }
  std::optional<RunMatch> match(std::string_view folder_name) const;

 private:
  std::unordered_set<std::string_view> ids_;
  // prefix -> the one id that has it, or none when two or more do
  std::unordered_map<std::string_view, std::optional<std::string_view>> by_prefix_;
};

}  // namespace pelbrook
