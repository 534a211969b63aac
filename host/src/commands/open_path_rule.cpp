/*
 * Decides whether a path may be opened, without opening it. check_open_path turns the given text
 * into an absolute path with its links resolved, requires it to lie within one of the roots, and
 * then refuses desktop entries and executable files. is_openable_content_type judges a content
 * type on its own, and refusals are texts that quote the path as it was given.
 */
#include "commands/open_path_rule.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "ipc/command_result.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

namespace fs = std::filesystem;

// Compares whole path components: for the root /data/runs, /data/runs/a is within and
// /data/runs-old is not. The root itself counts as within.
bool within(const fs::path& path, const fs::path& root) {
  auto [end, _] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return end == root.end();
}

bool is_desktop_entry(const fs::path& path) {
  std::string name = path.filename().string();
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name.ends_with(".desktop");
}

// Dumped as a JSON string so that quotes and control characters are escaped. Invalid UTF-8 is
// replaced, because the default error handler would throw.
std::string quoted(const std::string& path) { return Json(path).dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

std::expected<fs::path, std::string> check_open_path(const std::string& path, const std::vector<fs::path>& roots) {
  const fs::path requested(path);
  std::error_code error;
  // Links resolved where the path exists; a missing rest is taken as written.
  const fs::path resolved = requested.is_absolute() ? fs::weakly_canonical(requested, error) : fs::path();
  // A relative path has left `resolved` empty and is refused here.
  const bool allowed =
      !resolved.empty() && !error && std::any_of(roots.begin(), roots.end(), [&](const fs::path& root) {
        std::error_code root_error;
        const fs::path real_root = fs::weakly_canonical(root, root_error);
        // An empty root must be excluded, since within() would accept any path for it.
        return !root_error && !real_root.empty() && within(resolved, real_root);
      });
  if (!allowed) {
    return std::unexpected(concat("the path ", quoted(path), " is not in a run folder or the log folder"));
  }
  struct stat info {};
  const bool exists = ::stat(resolved.c_str(), &info) == 0;
  // Folders normally carry execute bits too, hence the test for a regular file.
  if (is_desktop_entry(resolved) || (exists && S_ISREG(info.st_mode) && (info.st_mode & 0111) != 0)) {
    return std::unexpected(concat("the path ", quoted(path), " is a program or a desktop entry and is not opened"));
  }
  return resolved;
}

bool is_openable_content_type(std::string_view type) {
  static constexpr std::string_view kDocuments[] = {
      "inode/directory",  "application/pdf",
      "application/json", "application/vnd.openxmlformats-officedocument.wordprocessingml.document",
      "text/plain",       "text/markdown",
      "text/x-log",       "text/html",
  };
  if (std::find(std::begin(kDocuments), std::end(kDocuments), type) != std::end(kDocuments)) return true;
  // "image/" has six characters, so the bare prefix without a subtype is refused.
  return type.starts_with("image/") && type.size() > 6;
}

std::string not_openable_text(const std::string& path, std::string_view type) {
  return concat("the path ", quoted(path), " is not a folder or a document of a run (", type, ") and is not opened");
}

}  // namespace pelbrook
