#pragma once
// Finding and reading the file behind one asset request. The checks run in
// this order: decode the address, refuse "..", resolve links, test the
// scope; the file actually opened is tested again, so a link swapped in
// between cannot lead outside.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/plugins/asset/asset_scope.hpp"
#include "platform/unique_fd.hpp"

namespace pelbrook {

// The absolute path an asset address names: the page writes
// "asset://localhost/" + encodeURIComponent(path); a path written out with
// plain slashes is read the same way. None when it names no absolute path.
std::optional<std::string> asset_path_from_request(std::string_view uri_path);

struct OpenedAsset {
  int status = 200;  // 200, or 403 / 404 with no file
  UniqueFd fd;
  std::uint64_t size = 0;
  std::string path;  // resolved
};

OpenedAsset open_asset(const AssetScope& scope, std::string_view uri_path);
// The same for a path already decoded (absolute, links not yet resolved).
OpenedAsset open_asset_path(const AssetScope& scope, const std::string& path);

// What goes back for an opened file: the status, the headers, and either the
// bytes of a range or (for the whole file) nothing, to be streamed from fd.
struct AssetAnswer {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;  // set for 206, 416 and every failure
};

// Reads at most this much for one range; a longer range is answered in part.
inline constexpr std::uint64_t kMaxRangeBytes = 16 * 1024 * 1024;

AssetAnswer answer_asset(const OpenedAsset& file, std::optional<std::string_view> range_header);

}  // namespace pelbrook
