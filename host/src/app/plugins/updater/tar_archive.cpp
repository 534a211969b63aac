#include "app/plugins/updater/tar_archive.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

#include "util/concat.hpp"

namespace pelbrook {
namespace {

constexpr std::size_t kBlock = 512;

std::string_view field(std::string_view header, std::size_t offset, std::size_t length) {
  std::string_view value = header.substr(offset, length);
  return value.substr(0, value.find('\0'));
}

std::optional<std::uint64_t> octal(std::string_view text) {
  while (!text.empty() && (text.front() == ' ')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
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
    sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(header[i]);
  }
  return sum == *stored;
}

// What extension headers say about the entry that follows them.
struct Extended {
  std::optional<std::string> path, link;
  std::uint64_t size = 0;
  bool has_size = false;
};

constexpr std::string_view kNotTar = "the package is not a valid tar archive";

// Records of a pax header: "<length> <key>=<value>\n", repeated. A record
// that does not have this form makes the whole archive suspect.
bool read_pax(std::string_view records, Extended& extended) {
  while (!records.empty()) {
    const auto space = records.find(' ');
    std::size_t length = 0;
    if (space == std::string_view::npos) return false;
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

}  // namespace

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
  Extended extended;
  std::size_t offset = 0;
  while (offset + kBlock <= archive.size()) {
    const std::string_view header = archive.substr(offset, kBlock);
    if (all_zero(header)) return entries;  // the end-of-archive marker
    if (!checksum_ok(header)) return std::unexpected(std::string(kNotTar));
    auto size = octal(field(header, 124, 12));
    if (!size) return std::unexpected(std::string(kNotTar));
    const char type = header[156];
    const bool extension = type == 'x' || type == 'L' || type == 'K' || type == 'g';
    if (extended.has_size && !extension) size = extended.size;
    const std::size_t data_at = offset + kBlock;
    if (*size > archive.size() - data_at) return std::unexpected("the package is cut short");
    const std::string_view data = archive.substr(data_at, *size);
    offset = data_at + (*size + kBlock - 1) / kBlock * kBlock;

    if (extension) {
      extended.has_size = false;
      if (type == 'x' && !read_pax(data, extended)) return std::unexpected(std::string(kNotTar));
      if (type == 'L') extended.path = long_name(data);
      if (type == 'K') extended.link = long_name(data);
      continue;
    }

    std::string name(field(header, 0, 100));
    if (field(header, 257, 5) == "ustar" && !field(header, 345, 155).empty()) {
      name = concat(field(header, 345, 155), "/", name);
    }
    if (extended.path) name = *extended.path;
    const std::string link = extended.link ? *extended.link : std::string(field(header, 157, 100));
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
    entry.mode = static_cast<unsigned>(octal(field(header, 100, 8)).value_or(0644) & 0777);
    if (type == '0' || type == '\0' || type == '7') {
      entry.kind = TarEntry::Kind::file;
      entry.data = data;
    } else if (type == '5') {
      entry.kind = TarEntry::Kind::folder;
    } else if (type == '2') {
      if (!link_stays_inside(entry.path, link)) {
        return std::unexpected(concat("the package's link ", entry.path, " points outside its folder"));
      }
      entry.kind = TarEntry::Kind::symlink;
      entry.link_target = link;
    } else {
      return std::unexpected(concat("the package entry ", entry.path, " is neither a folder, a file nor a link"));
    }
    entries.push_back(std::move(entry));
  }
  return std::unexpected("the package ends without the end-of-archive marker");
}

}  // namespace pelbrook
