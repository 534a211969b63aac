/*
 * Orders semantic versions for the updater. compare_versions lets the three numbers decide first
 * and looks at the pre-release tags only when those are equal, splitting them at the dots and
 * comparing field by field.
 */
#include "app/plugins/updater/semver_order.hpp"

#include <algorithm>
#include <vector>

namespace pelbrook {
namespace {

// "rc.1" gives "rc" and "1"; an empty tag would give one empty field.
std::vector<std::string_view> fields(std::string_view tag) {
  std::vector<std::string_view> out;
  while (true) {
    const auto dot = tag.find('.');
    out.push_back(tag.substr(0, dot));
    if (dot == std::string_view::npos) return out;
    tag.remove_prefix(dot + 1);
  }
}

bool is_number(std::string_view field) {
  return !field.empty() && std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int compare_field(std::string_view a, std::string_view b) {
  const bool a_number = is_number(a), b_number = is_number(b);
  if (a_number && b_number) {
    // Without leading zeros the longer number is the larger one.
    while (a.size() > 1 && a.front() == '0') a.remove_prefix(1);
    while (b.size() > 1 && b.front() == '0') b.remove_prefix(1);
    // The digits are compared as text, so a number of any length cannot overflow: "007" becomes
    // "7", which is shorter than "12" and so smaller.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
  }
  if (a_number != b_number) return a_number ? -1 : 1;
  return a.compare(b);
}

int sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

std::optional<SemanticVersion> parse_release_version(std::string_view text) {
  // Only one letter is removed; "vv1.0.0" reaches the parser as "v1.0.0".
  if (text.starts_with('v') || text.starts_with('V')) text.remove_prefix(1);
  return parse_semantic_version(text);
}

int compare_versions(const SemanticVersion& a, const SemanticVersion& b) {
  for (auto [x, y] : {std::pair{a.major, b.major}, std::pair{a.minor, b.minor}, std::pair{a.patch, b.patch}}) {
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.pre_release.empty() || b.pre_release.empty()) {
    // For 1.0.0-rc against 1.0.0 this is 0 - 1 = -1; with no tag on either side it is 0.
    return (b.pre_release.empty() ? 0 : 1) - (a.pre_release.empty() ? 0 : 1);
  }
  const auto left = fields(a.pre_release), right = fields(b.pre_release);
  for (std::size_t i = 0; i < std::min(left.size(), right.size()); ++i) {
    if (int order = compare_field(left[i], right[i])) return sign(order);
  }
  // When the shared fields are level, the shorter tag comes first: "alpha" before "alpha.1".
  return left.size() == right.size() ? 0 : (left.size() < right.size() ? -1 : 1);
}

}  // namespace pelbrook
