#pragma once
// The app queries the page may make: the program's name, version and
// identifier, the version of the web-view layer it runs on, and its bundle
// type (null: the program is installed as a plain folder, no system package).
#include <string>

#include "app/plugins/command/plugin_command.hpp"

namespace pelbrook {

struct AppIdentity {
  std::string name;
  std::string version;
  std::string identifier;
  std::string framework_version;
};

PluginCommands app_plugin_commands(AppIdentity identity);

}  // namespace pelbrook
