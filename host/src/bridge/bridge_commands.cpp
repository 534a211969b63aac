/*
 * Adapts the page's bridge calls to the functions that do the work. Each command first finds the
 * shared handle; the request command also reads its arguments before going on. The first failure
 * becomes the reply, so a request with bad arguments starts no worker.
 */
#include "bridge/bridge_commands.hpp"

#include "bridge/bridge_request.hpp"
#include "bridge/control_commands.hpp"
#include "ipc/arg_reader.hpp"

namespace pelbrook {
namespace {

asio::awaitable<CommandResult> bridge_request_command(const CommandCall& call) {
  auto handle = managed<BridgeHandle>(call, "handle");
  if (!handle) co_return fail(handle.error());
  const ArgReader args(call.name, call.payload);
  auto method = args.text("method");
  if (!method) co_return fail(method.error());
  // Absent parameters are no error here; `bridge_request` sends null in their place.
  auto params = args.optional_any("params");
  if (!params) co_return fail(params.error());
  co_return co_await bridge_request(call.app, *handle, *method, *params);
}

asio::awaitable<CommandResult> shutdown_bridge_command(const CommandCall& call) {
  auto handle = managed<BridgeHandle>(call, "handle");
  if (!handle) co_return fail(handle.error());
  co_await shutdown_bridge(**handle);
  // Null is also the reply when no worker was running.
  co_return Json(nullptr);
}

asio::awaitable<CommandResult> bridge_diagnostics_command(const CommandCall& call) {
  auto handle = managed<BridgeHandle>(call, "handle");
  if (!handle) co_return fail(handle.error());
  co_return co_await bridge_diagnostics(*call.app, **handle);
}

}  // namespace

std::vector<CommandEntry> bridge_commands() {
  return {{"bridge_request", bridge_request_command},
          {"shutdown_bridge", shutdown_bridge_command},
          {"bridge_diagnostics", bridge_diagnostics_command}};
}

}  // namespace pelbrook
