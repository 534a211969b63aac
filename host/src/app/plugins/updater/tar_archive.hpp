#pragma once
// Reading a tar archive (ustar, with the pax and GNU long-name extensions)
// into a list of entries, each checked to stay inside the folder it will be
// unpacked into: relative names only, no "..", links only to places inside
// the tree, and nothing but folders, files and such links. Read as tar -x
// reads it: a hard link is a copy of the file it names earlier in the
// archive, and of entries with the same name the last one wins (`tar -r`
// appends), so each path comes once, where its last entry stood.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace pelbrook {

struct TarEntry {
  enum class Kind { folder, file, symlink };
  Kind kind = Kind::file;
  std::string path;         // normalised: no "." parts, no leading "./", no trailing "/"
  std::string link_target;  // symlinks only
  unsigned mode = 0644;     // permission bits only
  std::string_view data;    // files only; points into the archive
  // Modification time, when the archive gives one that can be read.
  bool has_mtime = false;
  std::int64_t mtime_seconds = 0;
  long mtime_nanoseconds = 0;
};

std::expected<std::vector<TarEntry>, std::string> read_tar(std::string_view archive);

// The normalised form of an entry's name ("" for the tree's own folder), or
// the reason it would leave the tree (an absolute name, a "..").
std::expected<std::string, std::string> safe_entry_path(std::string_view name);
// True when a link at `path` pointing to `target` stays inside the tree.
bool link_stays_inside(std::string_view path, std::string_view target);

}  // namespace pelbrook
