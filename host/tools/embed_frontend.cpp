// Build-time generator: compresses every file of the front-end build with
// Brotli and writes a C++ source holding the constant table, its perfect-hash
// lookup data and the CSP hashes of the scripts (the start script and the
// chunks it loads later), in the order of their keys.
//
//   embed_frontend <dist-folder> <output.cpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include <brotli/encode.h>
#include <openssl/evp.h>

#include "app/perfect_hash.hpp"

namespace fs = std::filesystem;
using namespace pelbrook;

namespace {

struct File {
  std::string key;
  std::string compressed;
  phf::Hashes hashes{};
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string brotli(const std::string& data) {
  std::size_t size = BrotliEncoderMaxCompressedSize(data.size());
  std::string out(size ? size : 16, '\0');
  size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const uint8_t*>(data.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

std::string csp_script_hash(const std::string& script) {
  unsigned char digest[32];
  unsigned int length = 0;
  EVP_Digest(script.data(), script.size(), digest, &length, EVP_sha256(), nullptr);
  unsigned char encoded[64];
  int n = EVP_EncodeBlock(encoded, digest, 32);
  return "'sha256-" + std::string(reinterpret_cast<char*>(encoded), n) + "'";
}

// Finds a seed and per-bucket displacements that put every key in its own slot.
bool place(std::vector<File>& files, std::uint64_t seed, std::vector<phf::Displacement>& displacements,
           std::vector<int>& slots) {
  const auto n = static_cast<std::uint32_t>(files.size());
  std::vector<std::vector<std::size_t>> buckets(phf::kBuckets);
  for (std::size_t i = 0; i < files.size(); ++i) {
    files[i].hashes = phf::hash(files[i].key, seed);
    buckets[files[i].hashes.g % phf::kBuckets].push_back(i);
  }
  std::vector<std::size_t> order(phf::kBuckets);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return buckets[a].size() > buckets[b].size(); });
  displacements.assign(phf::kBuckets, {0, 0});
  slots.assign(n, -1);
  for (std::size_t bucket : order) {
    bool placed = false;
    for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
      for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
        std::vector<std::uint32_t> taken;
        bool ok = true;
        for (std::size_t i : buckets[bucket]) {
          auto s = phf::slot(files[i].hashes, {d1, d2}, n);
          if (slots[s] != -1 || std::find(taken.begin(), taken.end(), s) != taken.end()) {
            ok = false;
            break;
          }
          taken.push_back(s);
        }
        if (!ok) continue;
        for (std::size_t k = 0; k < taken.size(); ++k) slots[taken[k]] = static_cast<int>(buckets[bucket][k]);
        displacements[bucket] = {d1, d2};
        placed = true;
      }
    }
    if (!placed) return false;
  }
  return true;
}

void write_bytes(std::ostream& out, const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << (i + 1 < bytes.size() ? "," : "");
    if (i % 32 == 31) out << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: embed_frontend <dist-folder> <output.cpp>\n";
    return 2;
  }
  const fs::path dist = argv[1];
  if (!fs::is_regular_file(dist / "index.html")) {
    std::cerr << "embed_frontend: " << dist
              << " holds no index.html; build the front end first (npm run build in web/)\n";
    return 1;
  }
  std::vector<File> files;
  std::vector<std::pair<std::string, std::string>> script_hashes;  // key, hash
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), dist);
    std::string key = "/" + relative.generic_string();
    std::string data = read_file(entry.path());
    if (relative.parent_path() == "assets" && relative.extension() == ".js") {
      script_hashes.emplace_back(key, csp_script_hash(data));
    }
    files.push_back({key, brotli(data), {}});
  }
  std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.key < b.key; });
  std::sort(script_hashes.begin(), script_hashes.end());

  std::vector<phf::Displacement> displacements;
  std::vector<int> slots;
  std::uint64_t seed = 0;
  while (!place(files, seed, displacements, slots)) ++seed;

  std::ostringstream out;
  out << "// Generated by embed_frontend from the front-end build. Do not edit.\n"
      << "#include \"app/embedded_files.hpp\"\n\nnamespace pelbrook::embedded {\nnamespace {\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    out << "// " << files[i].key << "\nconst unsigned char file" << i << "[] = {";
    write_bytes(out, files[i].compressed);
    out << "};\n";
  }
  out << "const EmbeddedEntry entries[] = {\n";
  for (int index : slots) {
    out << "  {\"" << files[index].key << "\", {reinterpret_cast<const char*>(file" << index << "), sizeof file"
        << index << "}},\n";
  }
  out << "};\nconst phf::Displacement displacements[] = {";
  for (const auto& d : displacements) out << "{" << d.d1 << "u," << d.d2 << "u},";
  out << "};\n";
  std::string hashes = "{}";  // no array of size zero: a build without scripts has none
  if (!script_hashes.empty()) {
    out << "const std::string_view script_hashes[] = {";
    for (const auto& [key, hash] : script_hashes) out << "\"" << hash << "\",";
    out << "};\n";
    hashes = "{script_hashes, " + std::to_string(script_hashes.size()) + "}";
  }
  out << "}  // namespace\n\nconst EmbeddedTable kFrontend{" << seed << "ULL, entries, " << files.size()
      << ", displacements, " << hashes << "};\n}  // namespace pelbrook::embedded\n";

  std::ofstream file(argv[2], std::ios::binary);
  file << out.str();
  return file ? 0 : 1;
}
