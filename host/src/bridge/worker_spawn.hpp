#pragma once
// Starts a worker from its launch spec with its three standard streams piped,
// default signal handling and a process group of its own.
#include <expected>
#include <system_error>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>

#include "bridge/launch_spec.hpp"
#include "bridge/worker_child.hpp"
#include "platform/unique_fd.hpp"

namespace pelbrook {

struct SpawnedWorker {
  WorkerChild child;
  UniqueFd stdin_fd;  // non-blocking
  boost::asio::posix::stream_descriptor stdout_pipe;
  boost::asio::posix::stream_descriptor stderr_pipe;
};

// The output pipes are bound to `executor`, where their readers run.
std::expected<SpawnedWorker, std::error_code> spawn_worker(const WorkerLaunchSpec& spec,
                                                           const boost::asio::any_io_executor& executor);

}  // namespace pelbrook
