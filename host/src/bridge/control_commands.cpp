/*
 * Stops the worker and reports on its launch, both by way of the shared handle's locks.
 */
#include "bridge/control_commands.hpp"

namespace pelbrook {

boost::asio::awaitable<void> shutdown_bridge(BridgeHandle& handle) {
  auto slot = co_await handle.process.lock();
  // Leaves the slot empty, so a second shutdown finds no worker and returns.
  std::unique_ptr<BridgeProcess> record = std::move(*slot);
  if (!record) co_return;
  if (record->child.terminate()) co_await record->child.wait_for_exit(std::nullopt);
  record.reset();  // the lock is held until the worker is gone
}

boost::asio::awaitable<JsonText> bridge_diagnostics(const AppHandle& app, BridgeHandle& handle) {
  BridgeDiagnostics stored;
  {
    auto diagnostics = co_await handle.diagnostics.lock();
    // Copied so that the diagnostics lock is not held while the launch is resolved.
    stored = *diagnostics;
  }
  const auto fresh = co_await resolve_launch(app, handle.launch_inputs);
  co_return diagnostics_json(diagnostics_reply(std::move(stored), fresh));
}

}  // namespace pelbrook
