/*
 * Checks a stored cloud artifact against the digest in its request, with a DigestCache to spare
 * the read. The file is opened even when the cache can answer, because the stamp to compare is
 * taken from the open descriptor. A miss reads and hashes through that same descriptor, so stamp
 * and content belong to one file.
 */
#include "history/cached_artifact_check.hpp"

#include <sys/stat.h>

#include "cloud/artifact_rules.hpp"
#include "cloud/digest_text.hpp"

namespace pelbrook {
namespace {

std::optional<FileStamp> regular_file_stamp(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return file_stamp_of(info);
}

}  // namespace

bool cloud_artifact_verified_cached(const std::filesystem::path& cloud_root, const ArtifactRequest& request,
                                    DigestCache& cache, std::chrono::system_clock::time_point now) {
  if (!names_allowed_artifact(request)) return false;
  auto root = open_dir_no_follow(cloud_root);
  if (!root) return false;
  const std::string below =
      cloud_run_folder_name(request.owner, request.candidate, request.run) + "/" + request.relative_path;
  auto file = open_file_below(root->get(), below);
  if (!file) return false;
  const auto stamp = regular_file_stamp(file->get());
  if (!stamp) return false;
  // This path is only the cache key; the file itself was reached through the root's descriptor.
  const std::string key = artifact_path(cloud_root, request).string();
  auto digest = cache.find(key, *stamp);
  if (!digest) {
    auto content = read_regular_file(file->get(), kMaxCloudArtifactBytes);
    if (!content) return false;
    digest = FileDigest{sha256_text(*content), has_png_signature(*content)};
    // Remembered only when nothing wrote to the file while it was read.
    if (regular_file_stamp(file->get()) == stamp && stamp_settled(*stamp, now)) cache.remember(key, *stamp, *digest);
  }
  // Applies to cached and fresh digests alike, which is why the signature result is stored beside
  // the hash.
  if (is_cloud_screenshot_path(request.relative_path) && !digest->png_signature) return false;
  return digest->sha256 == request.sha256;
}

}  // namespace pelbrook
