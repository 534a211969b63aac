#pragma once
// Starts a worker when none runs: opens its log, resolves the launch, spawns
// the process, starts its two output readers and puts its record in the slot,
// all under the worker-slot lock so that concurrent requests start only one.
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include <boost/asio/awaitable.hpp>

#include "bridge/bridge_state.hpp"
#include "bridge/worker_spawn.hpp"

namespace pelbrook {

boost::asio::awaitable<std::expected<void, std::string>> start_bridge(const std::shared_ptr<const AppHandle>& app,
                                                                      const std::shared_ptr<BridgeHandle>& handle);

// "failed to spawn bridge ("program"): reason", the program quoted with escapes.
std::string spawn_failure_text(const WorkerLaunchSpec& spec, const SpawnFailure& failure);

}  // namespace pelbrook
