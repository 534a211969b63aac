#pragma once
// The content type a file is served with, from its name's extension
// (case-insensitive); "application/octet-stream" when it is unknown.
#include <string_view>

namespace pelbrook {

std::string_view content_type_for(std::string_view path);

}  // namespace pelbrook
