#pragma once
// One call of a native command as the dispatcher takes it over: the name, the
// payload, what the framework supplies (`app`, managed state) and the reply.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "ipc/app_handle.hpp"
#include "ipc/command_result.hpp"
#include "ipc/managed_state.hpp"
#include "ipc/payload.hpp"
#include "ipc/reply.hpp"

namespace pelbrook {

struct CommandCall {
  std::string name;
  Payload payload;
  std::shared_ptr<const AppHandle> app;
  std::shared_ptr<const ManagedState> state;
  std::unique_ptr<Reply> reply;
};

// A command's task body: reads its arguments in its own order, runs, and
// returns the value or error text that becomes the call's one reply.
using CommandBody = boost::asio::awaitable<CommandResult> (*)(const CommandCall& call);

struct CommandEntry {
  std::string_view name;
  CommandBody body;
};

// The framework-supplied value of type T, or the state-not-managed text.
template <class T>
std::expected<std::shared_ptr<T>, std::string> managed(const CommandCall& call, std::string_view field) {
  if (auto value = call.state ? call.state->get<T>() : nullptr) return value;
  return std::unexpected("state not managed for field `" + std::string(field) + "` on command `" + call.name +
                         "`. You must call `.manage()` before using this command");
}

}  // namespace pelbrook
