#pragma once
// The shell plugin's one granted command, "open": a mail, telephone or web
// link goes to the user's default program; any other target is refused and
// nothing is started. No shell is involved and no program can be named.
#include <expected>
#include <functional>
#include <string>

#include "app/plugins/command/plugin_command.hpp"

namespace pelbrook {

using OpenUri = std::function<std::expected<void, std::string>(const std::string& uri)>;

PluginCommands shell_plugin_commands(OpenUri open);

}  // namespace pelbrook
