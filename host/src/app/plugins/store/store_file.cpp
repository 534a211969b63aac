/*
 * Loads a store's JSON object and writes it back. Reading tells three cases apart: a missing file
 * gives an empty object, a file that holds something else is renamed first and then gives an empty
 * object too, and one that cannot be read or renamed is an error. Saving goes through a temporary
 * name in the same folder.
 */
#include "app/plugins/store/store_file.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "cloud/json_document.hpp"
#include "cloud/write_atomically.hpp"
#include "platform/file_entry.hpp"
#include "platform/os_error.hpp"
#include "platform/unique_fd.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

std::string utc_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

// Renames without ever replacing a file that is already there.
std::expected<std::filesystem::path, std::string> move_aside(const std::filesystem::path& file) {
  const std::string base = concat(file.string(), ".corrupt-", utc_stamp());
  // Two files moved aside within one second share the stamp, so the second becomes
  // "settings.json.corrupt-20250131T120000Z-2".
  for (int attempt = 1; attempt < 1000; ++attempt) {
    const std::string target = attempt == 1 ? base : concat(base, "-", attempt);
    // RENAME_NOREPLACE makes the test for a taken name and the rename one step; a separate check
    // would leave a gap in which another file could appear and be lost.
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return target;
    if (errno != EEXIST) return std::unexpected(os_error_text(errno));
  }
  return std::unexpected(concat("no free name to move ", file.string(), " aside"));
}

// Opened without blocking (a FIFO named like a store file must not hold a
// thread) and without following a link; only a regular file is read.
std::expected<std::optional<std::string>, std::string> read_whole(const std::filesystem::path& file) {
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT) return std::nullopt;
    // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a link.
    if (errno == ELOOP) return std::unexpected(concat("the store file ", file.string(), " is a link"));
    return std::unexpected(os_error_text(errno));
  }
  auto text = read_regular_file(fd.get(), kMaxStoreFileBytes);
  if (text) return std::move(*text);
  if (text.error() == std::errc::invalid_argument || text.error() == std::errc::is_a_directory) {
    return std::unexpected(concat("the store file ", file.string(), " is not a regular file"));
  }
  return std::unexpected(os_error_text(text.error()));
}

}  // namespace

std::expected<StoreFileRead, std::string> read_store_file(const std::filesystem::path& file) {
  auto text = read_whole(file);
  if (!text) return std::unexpected(text.error());
  StoreFileRead read;
  if (!*text) return read;
  std::optional<Json> parsed = parse_json_document(**text);
  if (parsed && parsed->is_object()) {
    read.contents = std::move(*parsed);
    return read;
  }
  // A failed move is an error, not an empty store, since the next save would then replace the
  // bytes still lying there.
  auto moved = move_aside(file);
  if (!moved)
    return std::unexpected(concat("the store file ", file.string(),
                                  " is not a JSON object and could not be moved aside: ", moved.error()));
  read.moved_to = std::move(*moved);
  return read;
}

std::expected<void, std::string> save_store_file(const std::filesystem::path& file, const Json& contents) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return std::unexpected(os_error_text(error));
  UniqueFd folder(::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return std::unexpected(os_error_text(errno));
  static std::atomic<unsigned long> counter{0};
  const std::string name = file.filename().string();
  // The process id keeps two running programs apart and the counter two saves of one program, as
  // in ".settings.json.tmp-4242-1".
  const std::string temporary = concat(".", name, ".tmp-", ::getpid(), "-", ++counter);
  // By default dump throws on invalid UTF-8; `replace` writes a replacement character instead.
  const std::string text = contents.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  return write_file_atomically(folder.get(), temporary, text, name);
}

}  // namespace pelbrook
