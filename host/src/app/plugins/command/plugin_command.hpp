#pragma once
// One command a plugin offers: its full key, the thread it must run on and
// its body. A body returns the value or the error text of the call's reply.
#include <functional>
#include <string>
#include <vector>

#include "app/plugins/command/plugin_args.hpp"
#include "ipc/command_result.hpp"

namespace pelbrook {

enum class RunOn {
  caller,    // cheap and thread-agnostic: answered where the call arrives
  ui,        // touches the window: the GTK main thread
  blocking,  // files or network: the runtime's pool for blocking work
};

using PluginBody = std::function<CommandResult(const PluginArgs&)>;

struct PluginCommand {
  std::string key;  // "plugin:<namespace>|<command>"
  RunOn run_on = RunOn::caller;
  PluginBody body;
};

using PluginCommands = std::vector<PluginCommand>;

}  // namespace pelbrook
