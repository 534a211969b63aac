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

// Why a worker did not start: the system's error, and whether it came from
// entering the worker's working folder rather than from starting the program.
struct SpawnFailure {
  std::error_code error;
  bool in_working_folder = false;
};

// The output pipes are bound to `executor`, where their readers run.
std::expected<SpawnedWorker, SpawnFailure> spawn_worker(const WorkerLaunchSpec& spec,
                                                        const boost::asio::any_io_executor& executor);

}  // namespace pelbrook
