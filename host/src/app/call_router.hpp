#pragma once
// Sends each page call where it belongs: plugin commands to the plugin host,
// everything else to the native dispatcher, and unknown names back with the
// not-found text, so that no call is ever left without a reply. A call that
// does not come from the program's own page in the main frame reaches no
// command at all, native ones included.
#include <memory>

#include "app/plugin_host.hpp"
#include "commands/dispatcher.hpp"

namespace pelbrook {

// Where a call came from, as the page channel saw it.
struct CallSource {
  bool local_page = false;  // the main frame, showing app://localhost
};

class CallRouter {
 public:
  CallRouter(Dispatcher& dispatcher, PluginHost& plugins, std::shared_ptr<const AppHandle> app,
             std::shared_ptr<const ManagedState> state)
      : dispatcher_(dispatcher), plugins_(plugins), app_(std::move(app)), state_(std::move(state)) {}

  void route(CallSource source, std::string name, Payload payload, std::unique_ptr<Reply> reply);

 private:
  Dispatcher& dispatcher_;
  PluginHost& plugins_;
  std::shared_ptr<const AppHandle> app_;
  std::shared_ptr<const ManagedState> state_;
};

}  // namespace pelbrook
