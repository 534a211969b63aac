#pragma once
// The records the host keeps about its worker. `BridgeHandle` lives for the
// whole process; `BridgeProcess` is the one running worker; `PendingRequests`
// holds that worker's requests that wait for a reply.
//
// Lock order: the worker-slot lock comes before the diagnostics lock and
// before a worker's pending lock; those two are never held together, and no
// task waits for the worker-slot lock while holding either.
#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bridge/bridge_diagnostics.hpp"
#include "bridge/launch_inputs.hpp"
#include "bridge/one_shot.hpp"
#include "bridge/worker_child.hpp"
#include "ipc/app_handle.hpp"
#include "platform/unique_fd.hpp"
#include "runtime/async_mutex.hpp"

namespace pelbrook {

// What a waiting request receives: the worker's result, or a failure text.
using ReplyOutcome = std::expected<Json, std::string>;

// Request id → the sending half of that request's reply channel.
using PendingRequests = AsyncLocked<std::unordered_map<std::uint64_t, OneShotSender<ReplyOutcome>>>;

struct BridgeProcess {
  BridgeProcess(UniqueFd stdin_pipe, std::shared_ptr<PendingRequests> requests, WorkerChild worker)
      : stdin_fd(std::move(stdin_pipe)), pending(std::move(requests)), child(std::move(worker)) {}
  // Closes the worker's input first and lets go of the pending map; the child,
  // destroyed last, kills a worker that still runs. No request is answered here.
  ~BridgeProcess() {
    stdin_fd.reset();
    pending.reset();
  }

  UniqueFd stdin_fd;  // the worker's standard input, non-blocking
  std::shared_ptr<PendingRequests> pending;
  std::atomic<std::uint64_t> next_id{1};
  WorkerChild child;
};

using NoteSink = std::function<void(std::string_view line)>;

struct BridgeHandle {
  BridgeHandle();
  ~BridgeHandle();
  BridgeHandle(const BridgeHandle&) = delete;
  BridgeHandle& operator=(const BridgeHandle&) = delete;

  // The worker slot; its lock also serialises starts and request writes.
  AsyncLocked<std::unique_ptr<BridgeProcess>> process;
  AsyncLocked<BridgeDiagnostics> diagnostics;
  // Where launch resolution looks: this process's environment and folders.
  LaunchInputsSource launch_inputs;
  // Where the host's "[bridge] " lines go: its standard error.
  NoteSink note;
};

}  // namespace pelbrook
