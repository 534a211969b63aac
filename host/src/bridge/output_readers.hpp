#pragma once
// The two tasks that read one worker's output until it ends. The stderr
// reader logs each line, keeps it in the tail and shows it to the page; the
// stdout reader routes each frame to its request or to the page, and runs the
// worker's exit path when the output ends.
#include <memory>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include "bridge/bridge_state.hpp"
#include "bridge/one_shot.hpp"
#include "bridge/stderr_tail.hpp"
#include "bridge/worker_log.hpp"

namespace pelbrook {

// Hands the log back through `done` when the stream ends.
boost::asio::awaitable<void> run_stderr_reader(std::shared_ptr<const AppHandle> app,
                                               boost::asio::posix::stream_descriptor pipe, WorkerLog log,
                                               std::shared_ptr<SharedStderrTail> tail, OneShotSender<WorkerLog> done);

boost::asio::awaitable<void> run_stdout_reader(std::shared_ptr<const AppHandle> app,
                                               boost::asio::posix::stream_descriptor pipe,
                                               std::shared_ptr<PendingRequests> pending,
                                               std::shared_ptr<BridgeHandle> handle,
                                               OneShotReceiver<WorkerLog> stderr_done,
                                               std::shared_ptr<SharedStderrTail> tail);

}  // namespace pelbrook
