#pragma once
// The store's file on disk: read whole, written whole and atomically. A file
// that is not a JSON object is never overwritten: it is moved aside under a
// new name first, and the caller learns where it went.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "ipc/command_result.hpp"

namespace pelbrook {

inline constexpr std::uint64_t kMaxStoreFileBytes = 64 * 1024 * 1024;

struct StoreFileRead {
  Json contents = Json::object();                 // empty when the file is missing or moved aside
  std::optional<std::filesystem::path> moved_to;  // where an unreadable file went
};

// Fails when the file exists but cannot be read (a FIFO, a folder, a link, a
// file beyond the size limit) or cannot be moved aside.
std::expected<StoreFileRead, std::string> read_store_file(const std::filesystem::path& file);

// Writes `contents` to a temporary file beside `file`, flushes it, renames it
// over `file` and flushes the folder. Missing folders are created.
std::expected<void, std::string> save_store_file(const std::filesystem::path& file, const Json& contents);

}  // namespace pelbrook
