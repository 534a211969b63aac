#pragma once
// Unpacks gzip data in memory, refusing output beyond a limit.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace pelbrook {

std::expected<std::string, std::string> gunzip(std::string_view compressed, std::uint64_t max_bytes);

}  // namespace pelbrook
