#include "cloud/ensure_dir.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/file_entry.hpp"
#include "platform/os_error.hpp"

namespace pelbrook {
namespace {

// Another writer may create a folder between our look and our mkdir; then we
// look again. A folder that exists but can never be examined must not keep us
// looping, so the attempts are few.
constexpr int kAttempts = 3;

// A new directory entry lasts a power loss only once its parent is flushed.
void flush_folder(int fd) { ::fsync(fd); }

void flush_folder(const std::filesystem::path& path) {
  UniqueFd folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) flush_folder(folder.get());
}

std::expected<UniqueFd, std::string> open_checked(int parent_fd, const char* name) {
  auto opened = open_dir_at(parent_fd, name);
  if (opened) return std::move(*opened);
  // A link or a file put in its place since we looked.
  if (opened.error() == std::errc::not_a_directory || opened.error() == std::errc::too_many_symbolic_link_levels) {
    return std::unexpected(std::string(kNotRegularDirectory));
  }
  return std::unexpected(os_error_text(opened.error()));
}

std::expected<void, std::string> ensure_parent(const std::filesystem::path& path);

// Looks, creates when missing, looks again after losing a race, then opens.
template <class Look, class Make, class Open, class Flush, class Before>
std::expected<UniqueFd, std::string> ensure_folder(Look look, Make make, Open open, Flush flush_parent,
                                                   Before before_make) {
  std::error_code last;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    auto kind = look();
    if (kind) {
      if (*kind != EntryKind::directory) return std::unexpected(std::string(kNotRegularDirectory));
      return open();
    }
    last = kind.error();
    if (auto ready = before_make(); !ready) return std::unexpected(ready.error());
    if (make() == 0) {
      flush_parent();
      continue;
    }
    if (errno != EEXIST) return std::unexpected(os_error_text(errno));
  }
  return std::unexpected(os_error_text(last));
}

// A folder above the cloud root: any directory will do, links followed.
std::expected<UniqueFd, std::string> ensure_ancestor(const std::filesystem::path& path) {
  const auto parent = path.parent_path();
  return ensure_folder(
      [&]() -> FsResult<EntryKind> {
        struct stat info;
        if (::stat(path.c_str(), &info) != 0) return std::unexpected(std::error_code(errno, std::system_category()));
        return kind_of_mode(info.st_mode);
      },
      [&] { return ::mkdir(path.c_str(), 0777); }, [&]() -> std::expected<UniqueFd, std::string> { return UniqueFd(); },
      [&] { flush_folder(parent); }, [&] { return ensure_parent(path); });
}

std::expected<void, std::string> ensure_parent(const std::filesystem::path& path) {
  const auto parent = path.parent_path();
  if (parent.empty() || parent == path) return {};
  auto made = ensure_ancestor(parent);
  if (!made) return std::unexpected(made.error());
  return {};
}

}  // namespace

std::expected<UniqueFd, std::string> ensure_cloud_root(const std::filesystem::path& root) {
  const auto parent = root.parent_path();
  return ensure_folder([&] { return entry_kind(root); }, [&] { return ::mkdir(root.c_str(), 0777); },
                       [&] { return open_checked(AT_FDCWD, root.c_str()); }, [&] { flush_folder(parent); },
                       [&] { return ensure_parent(root); });
}

std::expected<UniqueFd, std::string> ensure_dir_at(int parent_fd, const std::string& name) {
  return ensure_folder([&] { return entry_kind_at(parent_fd, name.c_str()); },
                       [&] { return ::mkdirat(parent_fd, name.c_str(), 0777); },
                       [&] { return open_checked(parent_fd, name.c_str()); }, [&] { flush_folder(parent_fd); },
                       []() -> std::expected<void, std::string> { return {}; });
}

}  // namespace pelbrook
