#pragma once
// What happens when a worker's standard output ends: the worker leaves the
// slot (unless a newer worker is already there), is reaped or killed, and
// every request still waiting on it fails with a message that says why.
#include <chrono>
#include <memory>

#include <boost/asio/awaitable.hpp>

#include "bridge/bridge_state.hpp"
#include "bridge/one_shot.hpp"
#include "bridge/stderr_tail.hpp"
#include "bridge/worker_log.hpp"

namespace pelbrook {

inline constexpr std::chrono::seconds kWorkerExitWait{3};
inline constexpr std::chrono::seconds kStderrDrainWait{2};

boost::asio::awaitable<void> run_worker_exit(const AppHandle& app, BridgeHandle& handle,
                                             const std::shared_ptr<PendingRequests>& pending,
                                             OneShotReceiver<WorkerLog>& stderr_done, SharedStderrTail& tail);

}  // namespace pelbrook
