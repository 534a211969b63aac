#pragma once
// Gathers what launch resolution looks at from this process (its environment,
// the executable's folder, the application's folders, the machine's memory)
// and resolves the launch off the async threads.
#include <expected>
#include <functional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "bridge/launch_spec.hpp"
#include "ipc/app_handle.hpp"

namespace pelbrook {

using LaunchInputsSource = std::function<LaunchInputs(const AppHandle&)>;

LaunchInputs system_launch_inputs(const AppHandle& app);

// `resolve_worker_launch` on the runtime's blocking pool (it reads the file
// system and may create the data folder).
boost::asio::awaitable<std::expected<WorkerLaunchSpec, std::string>> resolve_launch(const AppHandle& app,
                                                                                    const LaunchInputsSource& source);

}  // namespace pelbrook
