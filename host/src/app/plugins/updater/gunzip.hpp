#pragma once
// Unpacks gzip data, refusing output beyond a limit: into memory, or into a
// file so that a large package never has to fit in memory.
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace pelbrook {

std::expected<std::string, std::string> gunzip(std::string_view compressed, std::uint64_t max_bytes);

// Hands the unpacked bytes to `sink` piece by piece; a sink that answers with
// an error text stops the work with that text.
using GunzipSink = std::function<std::expected<void, std::string>(std::string_view)>;
std::expected<std::uint64_t, std::string> gunzip_into(std::string_view compressed, std::uint64_t max_bytes,
                                                      const GunzipSink& sink);

}  // namespace pelbrook
