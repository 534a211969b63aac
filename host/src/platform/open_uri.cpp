/*
 * Finds content types and starts default applications through GIO. The type from
 * content_type_of_path can be given to open_path_with_handler_for, which picks the handler by that
 * type alone, while a URI goes to GIO whole. Launch failures come back as text.
 */
#include "platform/open_uri.hpp"

#include <gio/gio.h>

namespace pelbrook {
namespace {

// Frees `error` after copying its message, so the caller's pointer must not be used afterwards. A
// null error gives the fallback.
std::string take_message(GError* error, const char* fallback) {
  std::string message = error ? error->message : fallback;
  g_clear_error(&error);
  return message;
}

}  // namespace

std::string content_type_of_path(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  std::string type;
  if (GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                          G_FILE_QUERY_INFO_NOFOLLOW_SYMLINKS, nullptr, nullptr)) {
    // The string belongs to `info`, so it is copied before the unref.
    if (const char* found = g_file_info_get_content_type(info)) type = found;
    g_object_unref(info);
  }
  g_object_unref(file);
  if (!type.empty()) return type;
  // With no data passed, the guess rests on the name alone.
  char* guessed = g_content_type_guess(path.c_str(), nullptr, 0, nullptr);
  type = guessed;
  g_free(guessed);
  return type;
}

std::expected<void, std::string> open_path_with_handler_for(const std::string& path, const std::string& type) {
  // The path travels as one GFile, never through a shell or a command line of
  // our own.
  GAppInfo* handler = g_app_info_get_default_for_type(type.c_str(), FALSE);
  if (!handler) return std::unexpected(std::string("program not found"));
  GFile* file = g_file_new_for_path(path.c_str());
  GList* files = g_list_append(nullptr, file);
  GError* error = nullptr;
  const bool started = g_app_info_launch(handler, files, nullptr, &error);  // does not wait for the handler
  // Frees only the list nodes; the GFile inside needs its own unref.
  g_list_free(files);
  g_object_unref(handler);
  g_object_unref(file);
  if (!started) return std::unexpected(take_message(error, "program not found"));
  return {};
}

std::expected<void, std::string> open_uri_with_default_handler(const std::string& uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return {};
  return std::unexpected(take_message(error, "program not found"));
}

}  // namespace pelbrook
