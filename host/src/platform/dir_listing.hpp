#pragma once
// Walks the entries of an open folder in the order the file system yields
// them, with the kind the listing itself records (no link is followed).
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/file_entry.hpp"

namespace pelbrook {

struct ListedEntry {
  std::string_view name;          // valid only during the callback
  std::optional<EntryKind> kind;  // none when the listing does not say
};

// Calls `visit` for every entry but "." and ".."; `dir_fd` stays open and
// unchanged. Returns the error that ended the listing early, if any.
std::error_code for_each_entry(int dir_fd, const std::function<void(const ListedEntry&)>& visit);

}  // namespace pelbrook
