// Asset addresses and ranges, and the scope over a real tree with a link out,
// a hard link and a FIFO: nothing outside the run folders is ever served,
// through asset:// or as a large file read whole for the page's channel.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/plugins/asset/asset_file.hpp"
#include "app/plugins/asset/asset_scope.hpp"
#include "app/plugins/asset/byte_range.hpp"
#include "app/plugins/asset/large_asset.hpp"
#include "fuzz_check.hpp"

using namespace pelbrook;
namespace fs = std::filesystem;

namespace {

struct Tree {
  fs::path root, data;
  AssetScope scope;
  Tree() {
    char pattern[] = "/tmp/pelbrook-fuzz-asset-XXXXXX";
    root = ::mkdtemp(pattern);
    data = root / "data";
    fs::create_directories(data / "runs/r1");
    fs::create_directories(data / "cloud-runs/c1");
    fs::create_directories(root / "outside");
    std::ofstream(data / "runs/r1/a.pdf") << "%PDF run";
    std::ofstream(data / "cloud-runs/c1/b.json") << "{}";
    std::ofstream(root / "outside/secret.txt") << "secret";
    std::ofstream(data / "settings.json") << "{}";
    fs::create_symlink(root / "outside/secret.txt", data / "runs/r1/link.txt");
    fs::create_symlink(root / "outside", data / "runs/out");
    fs::create_hard_link(root / "outside/secret.txt", data / "runs/r1/hard.txt");
    ::mkfifo((data / "runs/r1/pipe").c_str(), 0600);
    std::ofstream(data / "runs/r1/large.pdf") << std::string(kLargeAssetBytes, 'r');
    std::ofstream(root / "outside/large-secret.pdf") << std::string(kLargeAssetBytes, 's');
    fs::create_symlink(root / "outside/large-secret.pdf", data / "runs/r1/large-link.pdf");
    fs::create_hard_link(root / "outside/large-secret.pdf", data / "runs/r1/large-hard.pdf");
    scope = build_asset_scope(FileScope{{"$APPDATA/runs/**", "$APPDATA/cloud-runs/**"}, {}, false}, data);
  }
};

bool below(const std::string& path, const fs::path& folder) {
  const std::string prefix = folder.string() + "/";
  return path.starts_with(prefix);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Tree tree;
  const std::string_view text = fuzz::text_of(data, size);

  if (auto path = asset_path_from_request(text)) fuzz::require(path->starts_with('/'), "an asset path is absolute");

  std::uint64_t file_size = 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(size, 4); ++i) file_size = file_size * 256 + data[i];
  const RangeRequest range = parse_range(text, file_size);
  if (const auto* part = std::get_if<ByteRange>(&range)) {
    fuzz::require(part->first <= part->last && part->last < file_size, "a range lies inside the file");
  }

  // Relative to the tree, so that the fuzzer can reach its files.
  const std::string request = tree.data.string() + "/" + std::string(text);
  const OpenedAsset opened = open_asset(tree.scope, request);
  if (opened.status == 200) {
    fuzz::require(below(opened.path, tree.data / "runs") || below(opened.path, tree.data / "cloud-runs"),
                  "only files below the run folders are served");
    fuzz::require(opened.path.find("secret") == std::string::npos && opened.path.find("hard") == std::string::npos,
                  "no file from outside, by link or hard link");
  }
  // The channel's read takes the path as the page has it, already decoded.
  const auto read = read_large_asset(tree.scope, request);
  if (read && *read) {
    fuzz::require((*read)->size() == kLargeAssetBytes && (*read)->front() == 'r',
                  "only the large run file is read whole, never one from outside");
  }
  return 0;
}
