/*
 * Decides which resolved paths may be served. build_asset_scope expands the configured patterns
 * with the data folder, and scope_allows then tests a path against them through pattern_matches,
 * where a denied match wins over an allowed one and a path that matches nothing is refused.
 */
#include "app/plugins/asset/asset_scope.hpp"

#include <fnmatch.h>

#include <algorithm>

namespace pelbrook {
namespace {

constexpr std::string_view kDataVariable = "$APPDATA";

// The data folder's own characters are matched literally, whatever they are.
std::string escape_for_pattern(std::string_view text) {
  std::string out;
  for (char c : text) {
    // A folder named "a[1]" becomes "a\[1\]", which fnmatch reads as those plain characters and
    // not as a set.
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::filesystem::path resolved_folder(const std::filesystem::path& folder) {
  std::error_code error;
  auto resolved = std::filesystem::weakly_canonical(folder, error);
  return error ? folder.lexically_normal() : resolved;
}

std::expected<std::string, std::string> expand(std::string_view pattern, const std::string& data_pattern) {
  if (!pattern.starts_with(kDataVariable)) return std::string(pattern);
  // Reached only by patterns that begin with the variable; others were returned unchanged above
  // and need no data folder.
  if (data_pattern.empty()) return std::unexpected("no data folder");
  return data_pattern + std::string(pattern.substr(kDataVariable.size()));
}

std::vector<std::string> expand_all(const std::vector<std::string>& patterns, const std::string& data_pattern) {
  std::vector<std::string> out;
  for (const std::string& pattern : patterns) {
    if (auto expanded = expand(pattern, data_pattern)) out.push_back(std::move(*expanded));
  }
  return out;
}

}  // namespace

AssetScope build_asset_scope(const FileScope& scope,
                             const std::expected<std::filesystem::path, std::string>& data_dir) {
  std::string data_pattern;
  if (data_dir) {
    std::string folder = resolved_folder(*data_dir).string();
    while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
    data_pattern = escape_for_pattern(folder);
  }
  return {expand_all(scope.allowed, data_pattern), expand_all(scope.denied, data_pattern)};
}

bool pattern_matches(std::string_view pattern, std::string_view path) {
  const std::string text(path);
  if (pattern.ends_with("/**")) {
    const std::string parent(pattern.substr(0, pattern.size() - 3));
    // Any proper ancestor of the path (the folder itself is not below itself)
    // must match the part before "**".
    for (auto slash = text.rfind('/'); slash != std::string::npos && slash > 0; slash = text.rfind('/', slash - 1)) {
      if (fnmatch(parent.c_str(), text.substr(0, slash).c_str(), FNM_PATHNAME) == 0) return true;
    }
    return false;
  }
  return fnmatch(std::string(pattern).c_str(), text.c_str(), FNM_PATHNAME) == 0;
}

bool scope_allows(const AssetScope& scope, std::string_view resolved) {
  const auto matches = [resolved](const std::string& pattern) { return pattern_matches(pattern, resolved); };
  if (std::any_of(scope.denied.begin(), scope.denied.end(), matches)) return false;
  return std::any_of(scope.allowed.begin(), scope.allowed.end(), matches);
}

bool has_parent_step(std::string_view path) {
  std::size_t start = 0;
  // start may equal the size after a trailing slash, which reads one empty component; the last
  // component sets start past the size and ends the loop.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace pelbrook
