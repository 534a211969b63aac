/*
 * Looks up front-end files in the constant table and unpacks them. resolve_embedded_request turns
 * a request path into candidate keys and tries them with find, which returns a pointer into the
 * table. brotli_decompress expands an entry's data into a new string, as get does for an exact
 * key.
 */
#include "app/embedded_files.hpp"

#include <brotli/decode.h>

#include <algorithm>

#include "app/percent_decode.hpp"

namespace pelbrook {

const EmbeddedEntry* EmbeddedTable::find(std::string_view key) const {
  if (count == 0) return nullptr;
  const phf::Hashes h = phf::hash(key, seed);
  const EmbeddedEntry& entry =
      entries[phf::slot(h, displacements[h.g % phf::kBuckets], static_cast<std::uint32_t>(count))];
  // A perfect hash sends unknown keys to some slot too, so the stored key must be compared.
  return entry.key == key ? &entry : nullptr;
}

std::optional<std::string> EmbeddedTable::get(std::string_view key) const {
  const EmbeddedEntry* entry = find(key);
  if (!entry) return std::nullopt;
  return brotli_decompress(entry->compressed);
}

std::vector<std::string_view> EmbeddedTable::csp_hashes(std::string_view) const {
  return {script_hashes.begin(), script_hashes.end()};
}

const EmbeddedEntry* resolve_embedded_request(const EmbeddedTable& table, std::string_view url_path) {
  if (url_path.ends_with('/')) url_path.remove_suffix(1);
  std::string path = percent_decode(url_path);
  if (path.empty())
    path = "index.html";
  else if (path.front() == '/')
    path.erase(0, 1);
  const std::string key = "/" + path;
  // A request for "/docs/" has become "/docs" here and tries "/docs", "/docs.html" and
  // "/docs/index.html".
  for (const std::string& candidate : {key, key + ".html", key + "/index.html"}) {
    if (const EmbeddedEntry* entry = table.find(candidate)) return entry;
  }
  return table.find("/index.html");
}

std::optional<std::string> brotli_decompress(std::string_view compressed) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return std::nullopt;
  std::string out;
  std::size_t available_in = compressed.size();
  const auto* next_in = reinterpret_cast<const std::uint8_t*>(compressed.data());
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  // Each round adds at least 4096 bytes of room and then trims what the decoder left unused.
  // Truncated data ends the loop with NEEDS_MORE_INPUT, which counts as failure below.
  while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    const std::size_t used = out.size();
    out.resize(used + std::max<std::size_t>(compressed.size() * 4, 4096));
    std::size_t available_out = out.size() - used;
    auto* next_out = reinterpret_cast<std::uint8_t*>(out.data() + used);
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out, &next_out, nullptr);
    out.resize(out.size() - available_out);
  }
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS) return std::nullopt;
  return out;
}

}  // namespace pelbrook
