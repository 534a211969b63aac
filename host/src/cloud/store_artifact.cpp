/*
 * Checks a cloud run's file against its request, then writes it into that run's folder under the
 * cloud root. The cheap refusals come first, so nothing is created on disk until identity, size,
 * digest and PNG signature have passed. Folders are then opened one inside the other, and the
 * later file steps work by name relative to the last descriptor. A target that already matches
 * ends the call early; otherwise a unique temporary name is handed to the atomic writer.
 */
#include "cloud/store_artifact.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>

#include "cloud/artifact_rules.hpp"
#include "cloud/digest_text.hpp"
#include "cloud/ensure_dir.hpp"
#include "cloud/write_atomically.hpp"
#include "platform/file_entry.hpp"
#include "platform/path_text.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

std::unexpected<std::string> refuse(std::string_view text) { return std::unexpected(std::string(text)); }

// The time that names a temporary file, in nanoseconds since 1970. Within this
// process no two stores get the same value, so two saves of one file at the
// same instant never share a temporary name.
std::expected<std::uint64_t, std::string> temporary_name_clock() {
  static std::atomic<std::uint64_t> last{0};
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
  if (now < 0) return std::unexpected(std::string("second time provided was later than self"));
  // A clock that stands still or steps back still gives a new value: with 1000 stored and a
  // reading of 990, the result is 1001. When another thread stores first, the failed exchange
  // reloads `previous` and the maximum is taken again.
  auto previous = last.load();
  std::uint64_t next;
  do {
    next = std::max(static_cast<std::uint64_t>(now), previous + 1);
  } while (!last.compare_exchange_weak(previous, next));
  return next;
}

// True when the regular file `name` in `dir_fd` already holds exactly `content`.
bool holds_same_content(int dir_fd, const std::string& name, std::string_view content) {
  struct stat info;
  // A link is measured as itself, not as its target. Each failure here answers false, which only
  // means that the file gets written again.
  if (::fstatat(dir_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (static_cast<std::uint64_t>(info.st_size) != content.size()) return false;
  auto file = open_file_at(dir_fd, name.c_str());
  if (!file) return false;
  auto stored = read_regular_file(file->get(), content.size());
  return stored && *stored == content;
}

}  // namespace

std::string temporary_file_name(std::string_view file_name, std::uint32_t pid, std::uint64_t nanos) {
  // For example "0000000001.json" with pid 42 and nanos 7 gives "0000000001.part-42-7"; a name
  // without a dot is kept whole as the stem.
  const auto dot = file_name.rfind('.');
  const std::string_view stem = dot == std::string_view::npos ? file_name : file_name.substr(0, dot);
  return concat(stem, ".part-", pid, "-", nanos);
}

std::expected<std::string, std::string> store_cloud_artifact(const std::filesystem::path& cloud_root,
                                                             const ArtifactRequest& request, std::string_view content) {
  if (!names_allowed_artifact(request)) return refuse(kInvalidIdentityOrPath);
  // Size is tested before the digest so that oversized content is never hashed.
  if (request.sha256.size() != 64 || content.size() > kMaxCloudArtifactBytes) return refuse(kIntegrityFailed);
  if (sha256_text(content) != request.sha256) return refuse(kIntegrityFailed);
  if (is_cloud_screenshot_path(request.relative_path) && !has_png_signature(content)) return refuse(kScreenshotNotPng);

  // Each level is created and opened inside the one checked before it.
  auto root = ensure_cloud_root(cloud_root);
  if (!root) return std::unexpected(root.error());
  auto run = ensure_dir_at(root->get(), cloud_run_folder_name(request.owner, request.candidate, request.run));
  if (!run) return std::unexpected(run.error());
  const std::string_view relative = request.relative_path;
  const auto slash = relative.find('/');
  // Declared outside the branch because `folder` only borrows the descriptor, which must stay open
  // until the write is done.
  UniqueFd sub_folder;
  if (slash != std::string_view::npos) {
    auto made = ensure_dir_at(run->get(), std::string(relative.substr(0, slash)));
    if (!made) return std::unexpected(made.error());
    sub_folder = std::move(*made);
  }
  const int folder = sub_folder ? sub_folder.get() : run->get();
  const std::string file_name(slash == std::string_view::npos ? relative : relative.substr(slash + 1));

  // With no entry found, control falls through to the write. Anything but a regular file is
  // refused before its content is compared or replaced.
  if (auto kind = entry_kind_at(folder, file_name.c_str())) {
    if (*kind != EntryKind::file) return refuse(kTargetNotRegularFile);
    if (holds_same_content(folder, file_name, content)) return path_text(artifact_path(cloud_root, request));
  }

  auto nanos = temporary_name_clock();
  if (!nanos) return std::unexpected(nanos.error());
  const std::string temporary = temporary_file_name(file_name, static_cast<std::uint32_t>(::getpid()), *nanos);
  // The temporary file sits in the target's own folder because the writer renames within a single
  // directory descriptor.
  if (auto written = write_file_atomically(folder, temporary, content, file_name); !written) {
    return std::unexpected(written.error());
  }
  return path_text(artifact_path(cloud_root, request));
}

}  // namespace pelbrook
