// Matching run folder names to the page's run ids, against a plain reading of
// the rule: a folder named like an id takes that id; otherwise the eight hex
// digits at the end of "apply_…_xxxxxxxx" take the one distinct id in
// canonical form that starts with them, none when two or more do. Input lines
// starting with '#' are folder names, the others ids.
#include <set>
#include <string>
#include <vector>

#include "fuzz_check.hpp"
#include "history/local_run_ids.hpp"

using namespace pelbrook;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> ids;
  std::vector<std::string> folders;
  std::string_view text = fuzz::text_of(data, size);
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (line.starts_with('#'))
      folders.emplace_back(line.substr(1));
    else
      ids.emplace_back(line);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  const RunIdMatcher matcher(ids);
  const std::set<std::string> distinct(ids.begin(), ids.end());
  fuzz::require(matcher.empty() == distinct.empty(), "empty() tells whether there are ids");
  for (const std::string& folder : folders) {
    const auto match = matcher.match(folder);
    if (distinct.contains(folder)) {
      fuzz::require(match && match->server_run_id == folder, "a folder named like an id takes that id");
      continue;
    }
    const auto id8 = run_folder_id8(folder);
    std::vector<std::string> sharing;
    if (id8) {
      for (const std::string& id : distinct) {
        if (canonical_uuid_prefix(id) == id8) sharing.push_back(id);
      }
    }
    if (sharing.empty()) {
      fuzz::require(!match, "no id, no match");
    } else if (sharing.size() == 1) {
      fuzz::require(match && match->server_run_id == sharing.front(), "the one id with the prefix");
    } else {
      fuzz::require(match && !match->server_run_id, "a prefix two ids share matches without an id");
    }
  }
  return 0;
}
