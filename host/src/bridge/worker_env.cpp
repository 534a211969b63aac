/*
 * Prepares the values a worker is launched with: its PATH, its full list of environment entries,
 * and the size of the machine's memory. The functions share no state and can be called in any
 * order.
 */
#include "bridge/worker_env.hpp"

#include <unistd.h>

#include <algorithm>

#include "bridge/unicode_text.hpp"
#include "platform/path_text.hpp"

namespace pelbrook {

std::string prepend_to_path(const std::filesystem::path& folder, const std::optional<std::string>& host_path) {
  std::string text = path_text(folder);
  // An empty host PATH must not be joined: "/a:" ends in an empty entry, which a PATH search takes
  // as the current folder.
  if (host_path && !host_path->empty() && is_valid_utf8(*host_path)) {
    text += kPathListSeparator;
    text += *host_path;
  }
  return text;
}

std::vector<std::string> worker_environment(const char* const* inherited, const std::vector<EnvPair>& additions) {
  std::vector<std::string> entries;
  for (const char* const* entry = inherited; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    // An entry without '=' is compared as a whole, because substr accepts npos as its length.
    const std::string_view name = text.substr(0, text.find('='));
    const bool replaced = std::any_of(additions.begin(), additions.end(),
                                      [&](const EnvPair& pair) { return same_env_name(pair.name, name); });
    if (!replaced) entries.emplace_back(text);
  }
  for (const EnvPair& pair : additions) entries.push_back(pair.name + "=" + pair.value);
  return entries;
}

std::optional<std::uint64_t> total_physical_memory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  // sysconf gives -1 when it has no answer, which the unsigned cast would turn into a huge number.
  if (pages <= 0 || page_size <= 0) return std::nullopt;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

}  // namespace pelbrook
