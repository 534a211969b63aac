#include "app/plugins/updater/unpack_tree.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/os_error.hpp"
#include "platform/unique_fd.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

std::unexpected<std::string> failure(const std::string& path, int error) {
  return std::unexpected(concat("cannot unpack ", path, ": ", os_error_text(error)));
}

// Opens (creating when missing) each folder of `parts`, never through a link.
std::expected<UniqueFd, std::string> open_folders(int root, const std::vector<std::string>& parts,
                                                  const std::string& path) {
  UniqueFd current(::dup(root));
  if (!current) return failure(path, errno);
  for (const std::string& part : parts) {
    if (::mkdirat(current.get(), part.c_str(), 0755) != 0 && errno != EEXIST) return failure(path, errno);
    UniqueFd next(::openat(current.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next) return failure(path, errno);
    current = std::move(next);
  }
  return current;
}

std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
    parts.push_back(path.substr(start, slash - start));
  }
  parts.push_back(path.substr(start));
  return parts;
}

// The process's file mode mask, read without changing it (umask() would
// change it for every thread for a moment).
mode_t current_umask() {
  static const mode_t mask = [] {
    UniqueFd status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    char text[4096];
    const ssize_t got = status ? ::read(status.get(), text, sizeof text - 1) : -1;
    if (got <= 0) return mode_t{022};
    const std::string_view lines(text, static_cast<std::size_t>(got));
    const auto at = lines.find("\nUmask:");
    if (at == std::string_view::npos) return mode_t{022};
    return static_cast<mode_t>(std::strtoul(text + at + 8, nullptr, 8) & 0777);
  }();
  return mask;
}

// The entry's permission bits as tar -x gives them to a user: under the mask.
mode_t mode_of(const TarEntry& entry) { return static_cast<mode_t>(entry.mode & 0777) & ~current_umask(); }

// Access time as it falls, modification time from the archive.
std::array<timespec, 2> times_of(const TarEntry& entry) {
  return {timespec{0, UTIME_OMIT}, timespec{static_cast<time_t>(entry.mtime_seconds), entry.mtime_nanoseconds}};
}

bool set_time(int fd, const TarEntry& entry) { return !entry.has_mtime || ::futimens(fd, times_of(entry).data()) == 0; }

std::expected<void, std::string> write_file(int folder, const std::string& name, const TarEntry& entry) {
  UniqueFd file(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file) return failure(entry.path, errno);
  std::string_view rest = entry.data;
  while (!rest.empty()) {
    const ssize_t written = ::write(file.get(), rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return failure(entry.path, errno);
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::fchmod(file.get(), mode_of(entry)) != 0 || !set_time(file.get(), entry) || ::fsync(file.get()) != 0) {
    return failure(entry.path, errno);
  }
  return {};
}

std::expected<void, std::string> write_entry(int root, const TarEntry& entry) {
  std::vector<std::string> parts = split(entry.path);
  const std::string leaf = parts.back();
  parts.pop_back();
  auto folder = open_folders(root, parts, entry.path);
  if (!folder) return std::unexpected(folder.error());
  switch (entry.kind) {
    case TarEntry::Kind::folder: {
      parts.push_back(leaf);
      auto made = open_folders(root, parts, entry.path);
      if (!made) return std::unexpected(made.error());
      return {};
    }
    case TarEntry::Kind::file:
      return write_file(folder->get(), leaf, entry);
    case TarEntry::Kind::symlink: {
      if (::symlinkat(entry.link_target.c_str(), folder->get(), leaf.c_str()) != 0) return failure(entry.path, errno);
      if (entry.has_mtime &&
          ::utimensat(folder->get(), leaf.c_str(), times_of(entry).data(), AT_SYMLINK_NOFOLLOW) != 0) {
        return failure(entry.path, errno);
      }
      return {};
    }
  }
  return {};
}

// Folders get their modes and times once everything inside them is written
// (a read-only folder could not take its files, and each file written would
// change its time), the deepest first, so none is closed to the walk before
// those below it are done.
std::expected<void, std::string> finish_folders(int root, const std::vector<TarEntry>& entries) {
  std::vector<const TarEntry*> folders;
  for (const TarEntry& entry : entries) {
    if (entry.kind == TarEntry::Kind::folder) folders.push_back(&entry);
  }
  const auto depth = [](const TarEntry* entry) { return std::count(entry->path.begin(), entry->path.end(), '/'); };
  std::stable_sort(folders.begin(), folders.end(),
                   [&](const TarEntry* a, const TarEntry* b) { return depth(a) > depth(b); });
  for (const TarEntry* entry : folders) {
    auto folder = open_folders(root, split(entry->path), entry->path);
    if (!folder) return std::unexpected(folder.error());
    if (::fchmod(folder->get(), mode_of(*entry)) != 0 || !set_time(folder->get(), *entry)) {
      return failure(entry->path, errno);
    }
  }
  return {};
}

bool inside(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto [end, _] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return end == root.end();
}

}  // namespace

std::expected<void, std::string> unpack_tree(const std::vector<TarEntry>& entries,
                                             const std::filesystem::path& folder) {
  UniqueFd root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!root) return failure(folder.string(), errno);
  for (const TarEntry& entry : entries) {
    if (auto written = write_entry(root.get(), entry); !written) return written;
  }
  // Links may chain through one another; only the resolved place counts.
  std::error_code error;
  const auto base = std::filesystem::canonical(folder, error);
  if (error) return failure(folder.string(), error.value());
  for (const TarEntry& entry : entries) {
    if (entry.kind != TarEntry::Kind::symlink) continue;
    // The target resolved from the link's folder: a link whose target does
    // not exist is judged by where it would lead all the same.
    const std::filesystem::path link = base / entry.path;
    const auto resolved = std::filesystem::weakly_canonical(link.parent_path() / entry.link_target, error);
    if (error || !inside(resolved, base)) {
      return std::unexpected(concat("the package's link ", entry.path, " points outside its folder"));
    }
  }
  return finish_folders(root.get(), entries);
}

}  // namespace pelbrook
