#include "app/embedded_files.hpp"

#include <brotli/decode.h>

namespace pelbrook {

const EmbeddedEntry* EmbeddedTable::find(std::string_view key) const {
  if (count == 0) return nullptr;
  const phf::Hashes h = phf::hash(key, seed);
  const EmbeddedEntry& entry =
      entries[phf::slot(h, displacements[h.g % phf::kBuckets], static_cast<std::uint32_t>(count))];
  return entry.key == key ? &entry : nullptr;
}

std::optional<std::string> EmbeddedTable::get(std::string_view key) const {
  const EmbeddedEntry* entry = find(key);
  if (!entry) return std::nullopt;
  return brotli_decompress(entry->compressed);
}

std::vector<std::string_view> EmbeddedTable::csp_hashes(std::string_view) const {
  if (script_hash.empty()) return {};
  return {script_hash};
}

std::string percent_decode(std::string_view text) {
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

const EmbeddedEntry* resolve_embedded_request(const EmbeddedTable& table, std::string_view url_path) {
  if (url_path.ends_with('/')) url_path.remove_suffix(1);
  std::string path = percent_decode(url_path);
  if (path.empty())
    path = "index.html";
  else if (path.front() == '/')
    path.erase(0, 1);
  const std::string key = "/" + path;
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

std::string_view content_type_for(std::string_view path) {
  struct Type {
    std::string_view extension, mime;
  };
  static constexpr Type types[] = {
      {".html", "text/html"},      {".js", "text/javascript"},    {".mjs", "text/javascript"},
      {".css", "text/css"},        {".json", "application/json"}, {".png", "image/png"},
      {".jpg", "image/jpeg"},      {".jpeg", "image/jpeg"},       {".gif", "image/gif"},
      {".svg", "image/svg+xml"},   {".ico", "image/x-icon"},      {".webp", "image/webp"},
      {".woff", "font/woff"},      {".woff2", "font/woff2"},      {".ttf", "font/ttf"},
      {".pdf", "application/pdf"}, {".txt", "text/plain"},        {".map", "application/json"},
  };
  for (const Type& type : types) {
    if (path.size() >= type.extension.size() &&
        std::equal(type.extension.begin(), type.extension.end(), path.end() - type.extension.size(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
      return type.mime;
    }
  }
  return "application/octet-stream";
}

}  // namespace pelbrook
