#pragma once
// The page's two ways to control the worker without a request: stop it, and
// ask how it is launched and what went wrong last.
#include <boost/asio/awaitable.hpp>

#include "bridge/bridge_state.hpp"
#include "ipc/command_result.hpp"

namespace pelbrook {

// Kills the running worker, if any, and waits for it to end. Its waiting
// requests fail later, through its exit path, with the exit message.
boost::asio::awaitable<void> shutdown_bridge(BridgeHandle& handle);

// The stored diagnostics merged with a fresh launch resolution.
boost::asio::awaitable<JsonText> bridge_diagnostics(const AppHandle& app, BridgeHandle& handle);

}  // namespace pelbrook
