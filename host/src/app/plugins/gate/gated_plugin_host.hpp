#pragma once
// The plugin host: every "plugin:" call passes the grant table first, then
// goes to the command that offers its key, on the thread that command needs.
// Refused and unknown calls are answered at once and run nothing.
#include <functional>
#include <map>

#include "app/plugin_host.hpp"
#include "app/plugins/command/plugin_command.hpp"

namespace pelbrook {

using Job = std::function<void()>;

struct PluginThreads {
  std::function<void(Job)> ui;        // hops to the GTK main thread
  std::function<void(Job)> blocking;  // the pool for blocking work
};

class GatedPluginHost : public PluginHost {
 public:
  GatedPluginHost(PluginCommands commands, PluginThreads threads);

  void invoke(PluginCall call) override;

 private:
  std::map<std::string, PluginCommand, std::less<>> commands_;
  PluginThreads threads_;
};

}  // namespace pelbrook
