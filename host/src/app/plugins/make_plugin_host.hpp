#pragma once
// Creates the plugin host for the page's "plugin:" commands from the
// definition's plugin settings and the main window's grant, and decides at
// start whether this start is the program's one running instance.
#include <memory>

#include "app/definition.hpp"
#include "app/main_window.hpp"
#include "app/plugin_host.hpp"
#include "app/plugins/deep_link/single_instance.hpp"
#include "ipc/app_handle.hpp"

namespace pelbrook {

// Takes the data folder for this start, or hands this start's links to the
// program that already holds it (then `another_runs` is set and this start
// should end).
InstanceClaim claim_program_instance(const AppDefinition& definition);

// `instance`, when given, delivers the links of later starts to the page.
std::unique_ptr<PluginHost> make_plugin_host(const AppDefinition& definition, MainWindow& window,
                                             std::shared_ptr<const AppHandle> app, SingleInstance* instance);

}  // namespace pelbrook
