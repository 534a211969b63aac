#pragma once
// Paths become text for the page, command lines and logs as UTF-8, with any
// byte sequence that is not valid UTF-8 replaced by U+FFFD.
#include <filesystem>
#include <string>
#include <string_view>

namespace pelbrook {

std::string lossy_utf8(std::string_view bytes);
// Whether `lossy_utf8` would leave the bytes as they are.
bool is_utf8(std::string_view bytes);
std::string path_text(const std::filesystem::path& path);

}  // namespace pelbrook
