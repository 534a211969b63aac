/*
 * Reads a file into memory in one go when its size lies within the two limits, leaving the scope
 * checks and the opening to open_asset_path.
 */
#include "app/plugins/asset/large_asset.hpp"

#include <unistd.h>

#include <cerrno>

#include "app/plugins/asset/asset_file.hpp"
#include "platform/os_error.hpp"

namespace pelbrook {

std::expected<std::optional<std::vector<std::uint8_t>>, std::string> read_large_asset(const AssetScope& scope,
                                                                                      const std::string& path) {
  const OpenedAsset file = open_asset_path(scope, path);
  if (file.status == 404) return std::unexpected(kAssetNotFound);
  if (file.status != 200) return std::unexpected(kAssetForbidden);
  // Both limits are inclusive: a file of exactly 1048576 bytes is read here, one byte less is not.
  if (file.size < kLargeAssetBytes || file.size > kMaxLargeAssetBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes(file.size);
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // pread may return less than asked, so each turn continues at filled; bytes appended after the
    // open are not read.
    const ssize_t got =
        ::pread(file.fd.get(), bytes.data() + filled, bytes.size() - filled, static_cast<off_t>(filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(os_error_text(errno));
    if (got == 0) break;  // shorter than it was: sent as it is now
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace pelbrook
