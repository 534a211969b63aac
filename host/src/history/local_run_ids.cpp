/*
 * Matches run folder names to a list of ids through two tables: the ids exactly as given, and the
 * 8-digit prefixes of those that are canonical UUIDs. The constructor fills both, and match tries
 * the exact table before it cuts a prefix out of the folder name.
 */
#include "history/local_run_ids.hpp"

#include <algorithm>

namespace pelbrook {
namespace {

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::optional<std::string_view> canonical_uuid_prefix(std::string_view id) {
  if (id.size() != 36) return std::nullopt;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const bool hyphen_place = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen_place ? id[i] != '-' : !is_lower_hex(id[i])) return std::nullopt;
  }
  return id.substr(0, 8);
}

std::optional<std::string_view> run_folder_id8(std::string_view name) {
  const auto last = name.rfind('_');
  if (last == std::string_view::npos) return std::nullopt;
  // "apply_x_0a1b2c3d" splits into "apply_x" and "0a1b2c3d" and is accepted; "apply_0a1b2c3d"
  // leaves the head "apply", without its underscore, and is not.
  const std::string_view head = name.substr(0, last);
  const std::string_view tail = name.substr(last + 1);
  if (!head.starts_with("apply_") || tail.size() != 8) return std::nullopt;
  if (!std::all_of(tail.begin(), tail.end(), is_lower_hex)) return std::nullopt;
  return tail;
}

RunIdMatcher::RunIdMatcher(const std::vector<std::string>& ids) {
  ids_.reserve(ids.size());
  for (const std::string& id : ids) {
    // Otherwise a repeated id would meet its own prefix below and make it look ambiguous.
    if (!ids_.insert(id).second) continue;  // an id given twice is one id
    auto prefix = canonical_uuid_prefix(id);
    if (!prefix) continue;
    auto [entry, added] = by_prefix_.try_emplace(*prefix, id);
    // The entry is emptied, not erased, so that a third id with this prefix cannot claim it.
    if (!added) entry->second.reset();  // another id with the same prefix
  }
}

std::optional<RunMatch> RunIdMatcher::match(std::string_view folder_name) const {
  if (auto exact = ids_.find(folder_name); exact != ids_.end()) return RunMatch{std::string(*exact)};
  auto id8 = run_folder_id8(folder_name);
  if (!id8) return std::nullopt;
  auto found = by_prefix_.find(*id8);
  if (found == by_prefix_.end()) return std::nullopt;
  // The folder still counts as a match, only without an id.
  if (!found->second) return RunMatch{std::nullopt};
  return RunMatch{std::string(*found->second)};
}

}  // namespace pelbrook
