/*
 * Reads a whole tar archive held in memory into a list of files, folders and links, without
 * touching the disk. read_tar walks the archive header by header; names, link targets and times
 * from extension headers wait in an Extended until the next ordinary entry uses and clears them.
 * Entry names pass through safe_entry_path and symbolic links through link_stays_inside before an
 * entry is stored. The list is returned only once the end-of-archive marker is reached, after
 * earlier entries with a repeated path are dropped.
 */
#include "app/plugins/updater/tar_archive.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "util/concat.hpp"

namespace pelbrook {
namespace {

constexpr std::size_t kBlock = 512;

// A value that fills its whole field has no NUL after it; find then gives npos and the full length
// is kept.
std::string_view field(std::string_view header, std::size_t offset, std::size_t length) {
  std::string_view value = header.substr(offset, length);
  return value.substr(0, value.find('\0'));
}

std::optional<std::uint64_t> octal(std::string_view text) {
  while (!text.empty() && (text.front() == ' ')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  // A blank field counts as 0. Other characters, an overflow or a size in GNU's binary form give
  // nullopt instead.
  if (text.empty()) return 0;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 8);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool checksum_ok(std::string_view header) {
  auto stored = octal(field(header, 148, 8));
  if (!stored) return false;
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < kBlock; ++i) {
    // The checksum is defined with its own eight bytes taken as spaces, and the others as
    // unsigned; a signed char would give a wrong sum for bytes above 127.
    sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(header[i]);
  }
  return sum == *stored;
}

// What extension headers say about the entry that follows them.
struct Extended {
  std::optional<std::string> path, link;
  // Zero is a valid size, so has_size tells whether a record gave one.
  std::uint64_t size = 0;
  bool has_size = false;
  std::optional<std::pair<std::int64_t, long>> mtime;
};

// A pax time: decimal seconds since the epoch, maybe with a fraction.
std::optional<std::pair<std::int64_t, long>> pax_time(std::string_view value) {
  const std::size_t dot = std::min(value.find('.'), value.size());
  std::int64_t seconds = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + dot, seconds);
  if (error != std::errc() || end != value.data() + dot || dot == 0) return std::nullopt;
  long nanoseconds = 0;
  std::string_view fraction = dot < value.size() ? value.substr(dot + 1) : std::string_view();
  // Nine digits are always taken, with zeros filling a short fraction: "1.5" gives 1 second and
  // 500000000 nanoseconds. Digits after the ninth are ignored.
  for (std::size_t i = 0; i < 9; ++i) {
    const char digit = i < fraction.size() ? fraction[i] : '0';
    if (digit < '0' || digit > '9') return std::nullopt;
    nanoseconds = nanoseconds * 10 + (digit - '0');
  }
  if (seconds < 0 && nanoseconds > 0) return std::nullopt;  // before 1970 with a fraction: not worth the sign rules
  return std::pair{seconds, nanoseconds};
}

constexpr std::string_view kNotTar = "the package is not a valid tar archive";

// Records of a pax header: "<length> <key>=<value>\n", repeated. A record
// that does not have this form makes the whole archive suspect.
bool read_pax(std::string_view records, Extended& extended) {
  while (!records.empty()) {
    const auto space = records.find(' ');
    std::size_t length = 0;
    if (space == std::string_view::npos) return false;
    // The length counts the whole record, including its own digits, the space and the newline: "12
    // path=a/b\n" is 12 bytes. The tests below run in order, so `length` is known to be in range
    // before it is used as an index and in the subtraction that follows.
    auto [end, ec] = std::from_chars(records.data(), records.data() + space, length);
    if (ec != std::errc() || end != records.data() + space || length <= space + 1 || length > records.size() ||
        records[length - 1] != '\n') {
      return false;
    }
    std::string_view record = records.substr(space + 1, length - space - 2);
    records.remove_prefix(length);
    const auto equals = record.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view key = record.substr(0, equals), value = record.substr(equals + 1);
    if (key == "path") extended.path = std::string(value);
    if (key == "linkpath") extended.link = std::string(value);
    // An unreadable time only leaves mtime unset, so the header's own time is used; an unreadable
    // size refuses the archive, since the position of the next header depends on it.
    if (key == "mtime") extended.mtime = pax_time(value);
    if (key == "size") {
      auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), extended.size);
      if (error != std::errc() || at != value.data() + value.size()) return false;
      extended.has_size = true;
    }
  }
  return true;
}

// A GNU long name or link: the data up to its terminating NUL bytes.
std::string long_name(std::string_view data) {
  while (!data.empty() && data.back() == '\0') data.remove_suffix(1);
  // Only NULs at the end are dropped. One in the middle stays, and has_control refuses it later.
  return std::string(data);
}

// A name or link target that holds a NUL or another control character would
// be read one way here and another way by the file system or a terminal.
bool has_control(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

bool all_zero(std::string_view block) {
  return std::all_of(block.begin(), block.end(), [](char c) { return c == '\0'; });
}

// Only a POSIX header has a name prefix at 345; GNU's own format ("ustar  \0")
// keeps the access and change times there.
bool has_name_prefix(std::string_view header) {
  // The explicit length 6 brings the NUL into the comparison; a plain literal would stop before
  // it.
  return header.substr(257, 6) == std::string_view("ustar\0", 6) && header.substr(263, 2) == "00";
}

// Each path once, where its last entry stood.
void keep_last_of_each_path(std::vector<TarEntry>& entries) {
  std::unordered_set<std::string_view> seen;
  std::vector<bool> keep(entries.size());
  // Going backwards, the first insert of a path is its last entry, so a, b, a keeps b and the
  // second a. `seen` holds views of the paths, so the entries may be moved only after this loop.
  for (std::size_t i = entries.size(); i-- > 0;) keep[i] = seen.insert(entries[i].path).second;
  std::vector<TarEntry> kept;
  kept.reserve(seen.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (keep[i]) kept.push_back(std::move(entries[i]));
  }
  entries = std::move(kept);
}

}  // namespace

// Rebuilds the name from its parts, so "./a//b/" becomes "a/b" and different spellings of one path
// compare equal. A ".." is refused even where it would stay inside, as in "a/../b". A name such as
// "./" gives an empty path, which the caller has to handle.
std::expected<std::string, std::string> safe_entry_path(std::string_view name) {
  if (has_control(name)) return std::unexpected("the package holds a name with control characters");
  if (name.starts_with('/')) return std::unexpected(concat("the package entry ", name, " has an absolute name"));
  std::string out;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::unexpected(concat("the package entry ", name, " steps out of its folder"));
    if (!out.empty()) out += '/';
    out += part;
  }
  return out;
}

// `path` must already be in the form safe_entry_path gives, because its slashes are counted as
// folders. For the link "lib/a" the depth starts at 1: "../b" goes to 0 and back to 1 and is
// accepted, "../../b" reaches -1 and is refused. The depth is tested at each step, so a target
// that leaves the tree and comes back is refused too.
bool link_stays_inside(std::string_view path, std::string_view target) {
  if (target.empty() || target.starts_with('/') || has_control(target)) return false;
  // Depth of the link's folder below the tree's root, then walk the target.
  long depth = static_cast<long>(std::count(path.begin(), path.end(), '/'));
  std::size_t start = 0;
  while (start <= target.size()) {
    const std::size_t end = std::min(target.find('/', start), target.size());
    const std::string_view part = target.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    depth += part == ".." ? -1 : 1;
    if (depth < 0) return false;
  }
  return true;
}

std::expected<std::vector<TarEntry>, std::string> read_tar(std::string_view archive) {
  std::vector<TarEntry> entries;
  // Where the latest entry of each path is, for hard links to find.
  std::unordered_map<std::string, std::size_t> latest;
  Extended extended;
  std::size_t offset = 0;
  while (offset + kBlock <= archive.size()) {
    const std::string_view header = archive.substr(offset, kBlock);
    // One zero block is enough to end the archive; what comes after it is not read.
    if (all_zero(header)) {  // the end-of-archive marker
      keep_last_of_each_path(entries);
      return entries;
    }
    if (!checksum_ok(header)) return std::unexpected(std::string(kNotTar));
    auto size = octal(field(header, 124, 12));
    if (!size) return std::unexpected(std::string(kNotTar));
    const char type = header[156];
    const bool extension = type == 'x' || type == 'L' || type == 'K' || type == 'g';
    // The size record describes the ordinary entry, so an extension header in between keeps the
    // size from its own header.
    if (extended.has_size && !extension) size = extended.size;
    const std::size_t data_at = offset + kBlock;
    // The size is compared with what remains, not added to the offset, so a huge value cannot wrap
    // around. The loop condition keeps data_at within the archive, so the subtraction cannot wrap
    // either.
    if (*size > archive.size() - data_at) return std::unexpected("the package is cut short");
    const std::string_view data = archive.substr(data_at, *size);
    // Data is padded to whole blocks: 513 bytes move the offset by 1024, 512 by 512 and 0 by
    // nothing.
    offset = data_at + (*size + kBlock - 1) / kBlock * kBlock;

    if (extension) {
      extended.has_size = false;
      // Of the pax headers only 'x' is read; a global one ('g') is stepped over and its records
      // have no effect.
      if (type == 'x' && !read_pax(data, extended)) return std::unexpected(std::string(kNotTar));
      if (type == 'L') extended.path = long_name(data);
      if (type == 'K') extended.link = long_name(data);
      continue;
    }

    std::string name(field(header, 0, 100));
    if (has_name_prefix(header) && !field(header, 345, 155).empty()) {
      name = concat(field(header, 345, 155), "/", name);
    }
    // A name from an extension header replaces the header's name and prefix together, as those
    // fields may hold only a shortened form.
    if (extended.path) name = *extended.path;
    const std::string link = extended.link ? *extended.link : std::string(field(header, 157, 100));
    const auto pax_mtime = extended.mtime;
    // Cleared before the checks and the `continue` below, so that nothing carries over to the next
    // entry. `link` and `pax_mtime` are copies and stay valid.
    extended = Extended{};
    if (has_control(link)) return std::unexpected("the package holds a link target with control characters");

    auto path = safe_entry_path(name);
    if (!path) return std::unexpected(path.error());
    if (path->empty()) {
      // "./", the folder the archive was made from, stands for the target itself.
      if (type == '5') continue;
      return std::unexpected("the package holds an entry without a name");
    }
    TarEntry entry;
    entry.path = std::move(*path);
    // The mask keeps only the read, write and execute bits, dropping set-user-id, set-group-id and
    // sticky. A mode that is not octal falls back to 0644.
    entry.mode = static_cast<unsigned>(octal(field(header, 100, 8)).value_or(0644) & 0777);
    if (pax_mtime) {
      entry.has_mtime = true;
      std::tie(entry.mtime_seconds, entry.mtime_nanoseconds) = *pax_mtime;
    } else if (auto seconds = octal(field(header, 136, 12)); seconds && *seconds <= INT64_MAX) {
      entry.has_mtime = true;
      entry.mtime_seconds = static_cast<std::int64_t>(*seconds);
    }
    // '\0' is the mark for a file from before POSIX and '7' a contiguous file; both are treated
    // like '0'.
    if (type == '0' || type == '\0' || type == '7') {
      entry.kind = TarEntry::Kind::file;
      entry.data = data;
    } else if (type == '5' || type == 'D') {  // 'D': GNU's folder with the list of its names
      entry.kind = TarEntry::Kind::folder;
    } else if (type == '1') {
      // A second name of a file: unpacked as a copy of what that name held.
      auto named = safe_entry_path(link);
      auto found = named ? latest.find(*named) : latest.end();
      if (found == latest.end() || entries[found->second].kind != TarEntry::Kind::file) {
        return std::unexpected(concat("the package's hard link ", entry.path, " names no file before it"));
      }
      // This reference points into `entries` and must not be used after the push_back below, which
      // may move the elements.
      const TarEntry& original = entries[found->second];
      entry.kind = TarEntry::Kind::file;
      entry.data = original.data;
      entry.mode = original.mode;
    } else if (type == '2') {
      if (!link_stays_inside(entry.path, link)) {
        return std::unexpected(concat("the package's link ", entry.path, " points outside its folder"));
      }
      entry.kind = TarEntry::Kind::symlink;
      entry.link_target = link;
    } else {
      // Device nodes and FIFOs end here, and the whole archive is refused instead of the entry
      // being skipped.
      return std::unexpected(concat("the package entry ", entry.path, " is neither a folder, a file nor a link"));
    }
    // The index is taken before the push_back, so it is the new entry's position. It stays right
    // because the list only grows until the end marker. A repeated path points to its newest entry
    // from here on, while hard links already read keep the older data.
    latest[entry.path] = entries.size();
    entries.push_back(std::move(entry));
  }
  return std::unexpected("the package ends without the end-of-archive marker");
}

}  // namespace pelbrook
