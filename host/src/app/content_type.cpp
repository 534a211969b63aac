/*
 * Finds the MIME type by comparing the end of the path with each extension in a small table, the
 * first match winning.
 */
#include "app/content_type.hpp"

#include <algorithm>
#include <cctype>

namespace pelbrook {

std::string_view content_type_for(std::string_view path) {
  struct Type {
    std::string_view extension, mime;
  };
  static constexpr Type types[] = {
      {".html", "text/html"},      {".js", "text/javascript"},    {".mjs", "text/javascript"},
      {".css", "text/css"},        {".json", "application/json"}, {".png", "image/png"},
      {".jpg", "image/jpeg"},      {".jpeg", "image/jpeg"},       {".gif", "image/gif"},
      {".svg", "image/svg+xml"},   {".ico", "image/x-icon"},      {".webp", "image/webp"},
      {".woff", "font/woff"},      {".woff2", "font/woff2"},      {".ttf", "font/ttf"},
      {".pdf", "application/pdf"}, {".txt", "text/plain"},        {".map", "application/json"},
  };
  for (const Type& type : types) {
    // The length check keeps the start of the compared range inside the path. Only the path's
    // characters are lowered, so the table's extensions must be lower case: "a.JPG" matches
    // ".jpg".
    if (path.size() >= type.extension.size() &&
        std::equal(type.extension.begin(), type.extension.end(), path.end() - type.extension.size(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
      return type.mime;
    }
  }
  return "application/octet-stream";
}

}  // namespace pelbrook
