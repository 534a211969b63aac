#pragma once
// Creates the plugin host for the page's "plugin:" commands from the
// definition's plugin settings and the main window's grant.
#include <memory>

#include "app/definition.hpp"
#include "app/main_window.hpp"
#include "app/plugin_host.hpp"
#include "ipc/app_handle.hpp"

namespace pelbrook {

std::unique_ptr<PluginHost> make_plugin_host(const AppDefinition& definition, MainWindow& window,
                                             std::shared_ptr<const AppHandle> app);

}  // namespace pelbrook
