#pragma once
// Hands a local path to the desktop's default handler as a file:// URI, without
// a shell and without waiting for the handler.
#include <expected>
#include <string>

namespace pelbrook {

std::expected<void, std::string> open_path_with_default_handler(const std::string& path);
// Opens an address (http, https, mailto, tel) in the user's default program.
std::expected<void, std::string> open_uri_with_default_handler(const std::string& uri);

}  // namespace pelbrook
