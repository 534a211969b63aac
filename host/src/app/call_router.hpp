#pragma once
// Sends each page call where it belongs: plugin commands to the plugin host,
// everything else to the native dispatcher, and unknown names back with the
// not-found text, so that no call is ever left without a reply.
#include <memory>

#include "app/plugin_host.hpp"
#include "commands/dispatcher.hpp"

namespace pelbrook {

class CallRouter {
 public:
  CallRouter(Dispatcher& dispatcher, PluginHost& plugins, std::shared_ptr<const AppHandle> app,
             std::shared_ptr<const ManagedState> state)
      : dispatcher_(dispatcher), plugins_(plugins), app_(std::move(app)), state_(std::move(state)) {}

  void route(std::string name, Payload payload, std::unique_ptr<Reply> reply);

 private:
  Dispatcher& dispatcher_;
  PluginHost& plugins_;
  std::shared_ptr<const AppHandle> app_;
  std::shared_ptr<const ManagedState> state_;
};

}  // namespace pelbrook
