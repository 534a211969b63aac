#pragma once
// What every entry the tar reader lets through must be: a relative name
// without parent steps or control characters, links that stay inside.
#include "app/plugins/updater/tar_archive.hpp"
#include "fuzz_check.hpp"

namespace pelbrook::fuzz {

inline void require_safe_entries(const std::vector<TarEntry>& entries) {
  for (const TarEntry& entry : entries) {
    require(!entry.path.empty() && !entry.path.starts_with('/'), "a relative name");
    require(!has_control(entry.path), "no control characters in a name");
    require(("/" + entry.path + "/").find("/../") == std::string::npos, "no parent step");
    if (entry.kind == TarEntry::Kind::symlink) {
      require(!has_control(entry.link_target), "no control characters in a link");
      require(link_stays_inside(entry.path, entry.link_target), "a link stays inside");
    }
  }
}

}  // namespace pelbrook::fuzz
