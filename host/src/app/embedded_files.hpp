#pragma once
// The front end's files, built into the executable as Brotli-compressed
// constant data with a perfect-hash index, and the rules by which a page
// request finds its file.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/perfect_hash.hpp"

namespace pelbrook {

struct EmbeddedEntry {
  std::string_view key;         // "/index.html", "/assets/<name>"
  std::string_view compressed;  // Brotli
};

struct EmbeddedTable {
  std::uint64_t seed;
  const EmbeddedEntry* entries;  // in slot order
  std::size_t count;
  const phf::Displacement* displacements;  // phf::kBuckets pairs
  // "'sha256-<base64>'" of each script (the start script and its chunks), by key.
  std::span<const std::string_view> script_hashes;

  // The entry stored under exactly `key`; hashes once, compares one entry.
  const EmbeddedEntry* find(std::string_view key) const;
  // The decompressed content under `key`, decompressed anew on each call.
  std::optional<std::string> get(std::string_view key) const;
  std::span<const EmbeddedEntry> iterate() const { return {entries, count}; }
  // Content-security hashes for an HTML page: the global ones (no page has its own).
  std::vector<std::string_view> csp_hashes(std::string_view html_key) const;
};

// The entry that serves a request for `url_path` (the path of the address,
// still percent-encoded): the file itself, else the path with ".html", else
// with "/index.html", else the start page.
const EmbeddedEntry* resolve_embedded_request(const EmbeddedTable& table, std::string_view url_path);

std::optional<std::string> brotli_decompress(std::string_view compressed);

namespace embedded {
extern const EmbeddedTable kFrontend;
}

}  // namespace pelbrook
