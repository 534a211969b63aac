#include "app/plugins/asset/asset_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "app/content_type.hpp"
#include "app/percent_decode.hpp"
#include "app/plugins/asset/byte_range.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

OpenedAsset refused(int status) {
  OpenedAsset out;
  out.status = status;
  return out;
}

std::optional<std::string> resolve_links(const std::string& path, bool& missing) {
  std::error_code error;
  auto resolved = std::filesystem::canonical(path, error);
  if (!error) return resolved.string();
  missing = error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
  if (!missing) return std::nullopt;
  // For a file that is not there, the scope still decides between 403 and
  // 404: test the path with the links of its existing part resolved.
  auto partial = std::filesystem::weakly_canonical(path, error);
  if (error) return std::nullopt;
  return partial.string();
}

std::optional<std::string> path_of_descriptor(int fd) {
  std::error_code error;
  auto target = std::filesystem::read_symlink(concat("/proc/self/fd/", fd), error);
  if (error) return std::nullopt;
  return target.string();
}

// Documents that can run script would run inside the page's own origin
// rules; served from the run folders they get no script at all.
bool is_active_document(std::string_view type) {
  return type == "text/html" || type == "image/svg+xml" || type == "application/xhtml+xml" || type == "text/xml";
}

}  // namespace

std::optional<std::string> asset_path_from_request(std::string_view uri_path) {
  std::string path = percent_decode(uri_path);
  if (path.find('\0') != std::string::npos) return std::nullopt;
  // "/" + encodeURIComponent("/a/b") decodes to "//a/b".
  if (path.starts_with("//")) path.erase(0, 1);
  if (!path.starts_with('/')) return std::nullopt;
  return path;
}

OpenedAsset open_asset(const AssetScope& scope, std::string_view uri_path) {
  auto path = asset_path_from_request(uri_path);
  if (!path) return refused(403);
  return open_asset_path(scope, *path);
}

OpenedAsset open_asset_path(const AssetScope& scope, const std::string& path) {
  if (!path.starts_with('/') || path.find('\0') != std::string::npos || has_parent_step(path)) return refused(403);
  bool missing = false;
  auto resolved = resolve_links(path, missing);
  if (!resolved || !scope_allows(scope, *resolved)) return refused(403);
  if (missing) return refused(404);

  UniqueFd fd(::open(resolved->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!fd) return refused(errno == ENOENT || errno == ENOTDIR ? 404 : 403);
  auto opened = path_of_descriptor(fd.get());
  if (!opened || !scope_allows(scope, *opened)) return refused(403);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return refused(403);
  if (!S_ISREG(info.st_mode)) return refused(404);
  // A second name can bring any file of the user's into the run folders: a
  // hard link looks like a file of its own there. Run files have one name.
  if (info.st_nlink != 1) return refused(403);
  // Opened without blocking so a FIFO cannot stall the request; reads of a
  // regular file block as usual.
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);

  OpenedAsset out;
  out.fd = std::move(fd);
  out.size = static_cast<std::uint64_t>(info.st_size);
  out.path = std::move(*opened);
  return out;
}

AssetAnswer answer_asset(const OpenedAsset& file, std::optional<std::string_view> range_header) {
  if (file.status != 200) return {file.status, "text/plain", {}, file.status == 404 ? "not found" : "forbidden"};
  AssetAnswer answer;
  answer.content_type = std::string(content_type_for(file.path));
  answer.headers.emplace_back("Accept-Ranges", "bytes");
  // The page's own origin differs from this scheme's; a reader of ranges
  // needs to see where its part lies.
  answer.headers.emplace_back("Access-Control-Expose-Headers", "Accept-Ranges, Content-Length, Content-Range");
  if (is_active_document(answer.content_type)) answer.headers.emplace_back("Content-Security-Policy", "sandbox");

  const RangeRequest range = parse_range(range_header, file.size);
  if (std::holds_alternative<UnsatisfiableRange>(range)) {
    answer.status = 416;
    answer.headers.emplace_back("Content-Range", concat("bytes */", file.size));
    answer.body = "";
    return answer;
  }
  const auto* part = std::get_if<ByteRange>(&range);
  if (!part) return answer;  // the whole file, streamed by the caller

  const std::uint64_t last = std::min(part->last, part->first + kMaxRangeBytes - 1);
  std::string bytes(last - part->first + 1, '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got =
        ::pread(file.fd.get(), bytes.data() + done, bytes.size() - done, static_cast<off_t>(part->first + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the file shrank: send what is there
    done += static_cast<std::size_t>(got);
  }
  if (done == 0) return {500, "text/plain", {}, "read failed"};
  bytes.resize(done);
  answer.status = 206;
  answer.headers.emplace_back("Content-Range",
                              concat("bytes ", part->first, "-", part->first + done - 1, "/", file.size));
  answer.body = std::move(bytes);
  return answer;
}

}  // namespace pelbrook
