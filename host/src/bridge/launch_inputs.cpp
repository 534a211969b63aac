/*
 * Takes a snapshot of the process and machine state that launch resolution depends on, then runs
 * the resolution as a blocking job and hands its result back to the awaiting coroutine.
 */
#include "bridge/launch_inputs.hpp"

#include <cstdlib>

#include "platform/folders.hpp"

namespace pelbrook {
namespace {

// An unset variable gives none, while one set to nothing gives an empty string.
std::optional<std::string> env_value(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

LaunchInputs system_launch_inputs(const AppHandle& app) {
  return LaunchInputs{
      .override_command = env_value("PELBROOK_BRIDGE_CMD"),
      .path = env_value("PATH"),
      .chrome_channel_defined = std::getenv("CHROME_CHANNEL") != nullptr,
      .executable_dir = executable_dir(),
      .resource_dir = app.resource_dir(),
      .data_dir = app.data_dir(),
      .total_memory = total_physical_memory(),
      .host_source_dir = HOST_SOURCE_DIR,
      .temp_dir = temp_dir(),
  };
}

}  // namespace pelbrook

namespace pelbrook {

boost::asio::awaitable<std::expected<WorkerLaunchSpec, std::string>> resolve_launch(const AppHandle& app,
                                                                                    const LaunchInputsSource& source) {
  // The job holds references, so `app` and `source` must live until the await ends.
  auto job = [&app, &source] { return resolve_worker_launch(source(app)); };
  auto outcome = co_await app.runtime->spawn_blocking(std::move(job));
  // The outer error is the job's own failure; the inner result may still carry a resolution error.
  if (!outcome) co_return std::unexpected(std::move(outcome.error()));
  co_return std::move(*outcome);
}

}  // namespace pelbrook
