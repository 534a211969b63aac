#pragma once
// Replaces a file so that a reader sees the whole old or the whole new content,
// and the new content survives a power loss once this returns: a temporary
// file created new beside the target (never through a link), written whole,
// flushed, renamed onto the target, then the folder flushed.
#include <expected>
#include <string>
#include <string_view>

namespace pelbrook {

// Both names are plain file names inside the open folder `dir_fd`. The
// temporary file is removed after a failure, but only when this call created
// it: a name that already existed belongs to someone else.
std::expected<void, std::string> write_file_atomically(int dir_fd, const std::string& temporary_name,
                                                       std::string_view content, const std::string& target_name);

}  // namespace pelbrook
