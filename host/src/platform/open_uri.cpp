#include "platform/open_uri.hpp"

#include <gio/gio.h>

namespace pelbrook {
namespace {

std::string take_message(GError* error, const char* fallback) {
  std::string message = error ? error->message : fallback;
  g_clear_error(&error);
  return message;
}

// The content type of what `file` names: read from the file when it exists,
// otherwise guessed from its name, so that a path that does not exist still
// reaches a handler, which then tells the user itself.
std::string content_type_of(GFile* file, const std::string& path) {
  if (GFileInfo* info =
          g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr, nullptr)) {
    std::string type = g_file_info_get_content_type(info) ? g_file_info_get_content_type(info) : "";
    g_object_unref(info);
    if (!type.empty()) return type;
  }
  char* guessed = g_content_type_guess(path.c_str(), nullptr, 0, nullptr);
  std::string type = guessed;
  g_free(guessed);
  return type;
}

}  // namespace

std::expected<void, std::string> open_path_with_default_handler(const std::string& path) {
  // The path travels as one GFile, never through a shell or a command line of
  // our own; relative paths are taken against the working folder.
  GFile* file = g_file_new_for_path(path.c_str());
  const std::string type = content_type_of(file, path);
  // Whatever its name: a desktop entry or a program is run, not shown.
  for (const char* runnable : {"application/x-desktop", "application/x-executable", "application/x-sharedlib",
                               "application/x-pie-executable"}) {
    if (g_content_type_is_a(type.c_str(), runnable)) {
      g_object_unref(file);
      return std::unexpected(std::string("the path is a program or a desktop entry and is not opened"));
    }
  }
  GAppInfo* handler = g_app_info_get_default_for_type(type.c_str(), FALSE);
  if (!handler) {
    g_object_unref(file);
    return std::unexpected(std::string("program not found"));
  }
  GList* files = g_list_append(nullptr, file);
  GError* error = nullptr;
  const bool started = g_app_info_launch(handler, files, nullptr, &error);  // does not wait for the handler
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
