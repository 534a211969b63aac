#include "platform/open_uri.hpp"

#include <gio/gio.h>

namespace pelbrook {
namespace {

std::expected<void, std::string> launch(const char* uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri, nullptr, &error)) return {};
  std::string message = error ? error->message : "program not found";
  g_clear_error(&error);
  return std::unexpected(std::move(message));
}

}  // namespace

std::expected<void, std::string> open_path_with_default_handler(const std::string& path) {
  // GFile turns any path (relative ones against the working folder) into a
  // properly escaped file:// URI, so nothing in the path is ever interpreted.
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  auto result = launch(uri);
  g_free(uri);
  g_object_unref(file);
  return result;
}

std::expected<void, std::string> open_uri_with_default_handler(const std::string& uri) { return launch(uri.c_str()); }

}  // namespace pelbrook
