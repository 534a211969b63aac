#pragma once
// Which files the asset scheme may serve: absolute wildcard patterns built
// from the definition's file scope with "$APPDATA" replaced by the data
// folder (its links resolved, so it compares with resolved file paths).
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/definition.hpp"

namespace pelbrook {

struct AssetScope {
  std::vector<std::string> allowed;  // e.g. "/home/u/.local/share/id/runs/**"
  std::vector<std::string> denied;
};

// A pattern whose "$APPDATA" cannot be resolved is dropped, so with no data
// folder the scope serves nothing.
AssetScope build_asset_scope(const FileScope& scope, const std::expected<std::filesystem::path, std::string>& data_dir);

// Literal path components; "*" and "?" match within one component and "**"
// as the last component matches anything at any depth below. A name that
// begins with a dot is matched like any other.
bool pattern_matches(std::string_view pattern, std::string_view path);

// True when `resolved` (absolute, links resolved) matches an allowed pattern
// and no denied one.
bool scope_allows(const AssetScope& scope, std::string_view resolved);

// True when any component of the path is "..".
bool has_parent_step(std::string_view path);

}  // namespace pelbrook
