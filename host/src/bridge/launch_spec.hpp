#pragma once
// How the worker is started: from a command in PELBROOK_BRIDGE_CMD, from the
// Node runtime installed beside the executable, or from a development
// checkout's source; the first that applies wins. Nothing is cached: every
// call looks at the environment and the file system afresh.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/worker_env.hpp"

namespace pelbrook {

enum class WorkerMode { override_command, bundled, dev_repo };

// "override", "bundled" or "dev-repo": the page sees these texts.
std::string_view mode_text(WorkerMode mode);

struct WorkerLaunchSpec {
  std::string program;
  std::vector<std::string> args;
  std::filesystem::path cwd;
  std::vector<EnvPair> envs;  // set on top of the inherited environment, in order
  WorkerMode mode = WorkerMode::override_command;
};

// What resolution looks at, gathered from the system by `system_launch_inputs`.
struct LaunchInputs {
  std::optional<std::string> override_command;  // PELBROOK_BRIDGE_CMD
  std::optional<std::string> path;              // PATH
  bool chrome_channel_defined = false;          // CHROME_CHANNEL, even when empty
  std::optional<std::filesystem::path> executable_dir;
  std::optional<std::filesystem::path> resource_dir;
  std::expected<std::filesystem::path, std::string> data_dir;
  std::optional<std::uint64_t> total_memory;
  std::string host_source_dir;
  std::filesystem::path temp_dir;
};

inline constexpr std::uint64_t kNodeHeapMinMemoryBytes = 4'294'967'296;
inline constexpr std::uint64_t kNodeHeapCapMib = 6144;
inline constexpr std::string_view kNoWorkerAvailable =
    "no worker available: no bundled runtime (looked for node beside the app binary and "
    "Resources/worker-runtime/worker/dist/desktop-bridge.js), no dev checkout, and PELBROOK_BRIDGE_CMD is not set";

// Creates the data folder when the bundled runtime is chosen (it is the
// worker's working folder).
std::expected<WorkerLaunchSpec, std::string> resolve_worker_launch(const LaunchInputs& inputs);

// "--max-old-space-size=N" with half the memory in MiB, capped; none below 4 GiB.
std::optional<std::string> heap_argument(std::optional<std::uint64_t> total_memory);

// The program, a blank, then the arguments joined by blanks (unquoted).
std::string launch_command_text(const WorkerLaunchSpec& spec);

}  // namespace pelbrook
