#pragma once
// The one window, "main", with its web view showing the embedded front end.
#include <filesystem>
#include <optional>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/definition.hpp"

namespace pelbrook {

struct MainWindow {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  WebKitWebContext* context = nullptr;
  WebKitUserContentManager* content = nullptr;
};

// Web-view storage (the page's sign-in among it) persists in `storage_dir`
// when one is given. Automation is allowed only when `automation` is set.
MainWindow create_main_window(const AppDefinition& definition, const std::optional<std::filesystem::path>& storage_dir,
                              bool automation);

// Loads the start page and shows the window.
void show_main_window(const AppDefinition& definition, MainWindow& window);

}  // namespace pelbrook
