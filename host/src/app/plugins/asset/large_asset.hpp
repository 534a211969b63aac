#pragma once
// Large run files go to the page over its own channel, as the bytes of one
// reply, instead of through asset://: WebKit carries a custom scheme's body
// to the page as many separate shared-memory messages, and for a file of
// megabytes that costs several times the read itself. Small files stay on
// asset://, which also serves ranges and streams without holding the file.
// The scope rules are asset://'s own (`open_asset_path`).
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "app/plugins/asset/asset_scope.hpp"

namespace pelbrook {

// The size from which a file is read whole for the page; smaller ones are
// left to asset://.
inline constexpr std::uint64_t kLargeAssetBytes = std::uint64_t{1} << 20;
// Above this a file is not held whole in memory here and in the page: it is
// left to asset://, which streams it.
inline constexpr std::uint64_t kMaxLargeAssetBytes = std::uint64_t{64} << 20;

// The same words as asset://'s answers for a refused file.
inline constexpr char kAssetForbidden[] = "forbidden";
inline constexpr char kAssetNotFound[] = "not found";

// The file's bytes when it is large (as they are when read, should it change
// meanwhile); nullopt when it is one for asset:// (below kLargeAssetBytes or
// above kMaxLargeAssetBytes); an error text when the scope refuses it, it is
// missing or it cannot be read.
std::expected<std::optional<std::vector<std::uint8_t>>, std::string> read_large_asset(const AssetScope& scope,
                                                                                      const std::string& path);

}  // namespace pelbrook
