#pragma once
// Hands a local path to the desktop's default handler as a file:// URI, without
// a shell and without waiting for the handler.
#include <expected>
#include <string>

namespace pelbrook {

// The content type of what `path` names, not following a link at its end (a
// link is "inode/symlink"): read from the file when it exists, else guessed
// from its name, so a path that does not exist still reaches a handler,
// which then tells the user itself.
std::string content_type_of_path(const std::string& path);
// Starts the default handler of `type` on `path`.
std::expected<void, std::string> open_path_with_handler_for(const std::string& path, const std::string& type);
// Opens an address (http, https, mailto, tel) in the user's default program.
std::expected<void, std::string> open_uri_with_default_handler(const std::string& uri);

}  // namespace pelbrook
