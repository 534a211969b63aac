/*
 * Builds the table of app queries; each body returns a value fixed when the table is built and
 * ignores its arguments, so it needs no particular thread and runs on the caller's.
 */
#include "app/plugins/app/app_plugin.hpp"

namespace pelbrook {

PluginCommands app_plugin_commands(AppIdentity identity) {
  const auto answer = [](Json value) -> PluginBody {
    return [value = std::move(value)](const PluginArgs&) -> CommandResult { return value; };
  };
  return {
      {"plugin:app|name", RunOn::caller, answer(identity.name)},
      {"plugin:app|version", RunOn::caller, answer(identity.version)},
      {"plugin:app|identifier", RunOn::caller, answer(identity.identifier)},
      {"plugin:app|framework_version", RunOn::caller, answer(identity.framework_version)},
      {"plugin:app|bundle_type", RunOn::caller, answer(nullptr)},
  };
}

}  // namespace pelbrook
