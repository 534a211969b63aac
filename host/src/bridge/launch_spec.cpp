/*
 * Decides which command starts the worker, trying an override command, then the bundled runtime,
 * then a source checkout. Each attempt gives none when it doesn't apply, which passes control to
 * the next, and the first spec found is returned whole. The environment and folders arrive through
 * `LaunchInputs`, but the file checks and the creation of the data folder touch the disk. Two
 * helpers turn a mode and a spec into text.
 */
#include "bridge/launch_spec.hpp"

#include <algorithm>
#include <system_error>

#include "bridge/unicode_text.hpp"
#include "platform/os_error.hpp"
#include "platform/path_text.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

namespace fs = std::filesystem;

// A file, links followed; a folder or a path that cannot be read is not.
bool is_file(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

std::optional<WorkerLaunchSpec> override_launch(const LaunchInputs& inputs) {
  if (!inputs.override_command || !is_valid_utf8(*inputs.override_command)) return std::nullopt;
  // Words are split at white space with no handling of quotes, so a program path or argument
  // containing a space comes apart. A blank command yields no words and counts as no override.
  std::vector<std::string> words = split_white_space(*inputs.override_command);
  if (words.empty()) return std::nullopt;
  WorkerLaunchSpec spec;
  spec.program = std::move(words.front());
  spec.args.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
  spec.cwd = inputs.temp_dir;
  spec.envs = {{"BRIDGE_MODE", "1"}};
  spec.mode = WorkerMode::override_command;
  return spec;
}

// None when the runtime or the script is missing; an error when they are
// there but the data folder is not to be had.
std::optional<std::expected<WorkerLaunchSpec, std::string>> bundled_launch(const LaunchInputs& inputs) {
  if (!inputs.executable_dir || !inputs.resource_dir) return std::nullopt;
  const fs::path node = *inputs.executable_dir / "node";
  const fs::path script = *inputs.resource_dir / "worker-runtime" / "worker/dist/desktop-bridge.js";
  if (!is_file(node) || !is_file(script)) return std::nullopt;
  if (!inputs.data_dir) return std::unexpected(concat("app data dir: ", inputs.data_dir.error()));
  std::error_code error;
  // A folder that already exists is not an error, so repeated launches pass here.
  fs::create_directories(*inputs.data_dir, error);
  if (error)
    return std::unexpected(concat("create app data dir ", path_text(*inputs.data_dir), ": ", os_error_text(error)));
  WorkerLaunchSpec spec;
  spec.program = path_text(node);
  // Node takes its own options before the script; placed after it, the heap limit would be handed
  // to the script as an argument.
  if (auto heap = heap_argument(inputs.total_memory)) spec.args.push_back(std::move(*heap));
  spec.args.push_back(path_text(script));
  spec.cwd = *inputs.data_dir;
  spec.envs = {
      {"BRIDGE_MODE", "1"}, {"NODE_ENV", "production"}, {"PATH", prepend_to_path(*inputs.executable_dir, inputs.path)}};
  // A value the user has set, even an empty one, is left alone.
  if (!inputs.chrome_channel_defined) spec.envs.push_back({"CHROME_CHANNEL", "chrome"});
  spec.mode = WorkerMode::bundled;
  return spec;
}

std::optional<WorkerLaunchSpec> dev_repo_launch(const LaunchInputs& inputs) {
  std::string script = inputs.host_source_dir + "/../../worker/src/desktop-bridge.ts";
  if (!is_file(script)) return std::nullopt;
  WorkerLaunchSpec spec;
  spec.program = "npx";
  spec.args = {"tsx", "--no-cache", std::move(script)};
  spec.cwd = inputs.host_source_dir + "/../../worker";
  spec.envs = {{"BRIDGE_MODE", "1"}};
  spec.mode = WorkerMode::dev_repo;
  return spec;
}

}  // namespace

std::string_view mode_text(WorkerMode mode) {
  switch (mode) {
    case WorkerMode::override_command:
      return "override";
    case WorkerMode::bundled:
      return "bundled";
    case WorkerMode::dev_repo:
      return "dev-repo";
  }
  return "";
}

std::expected<WorkerLaunchSpec, std::string> resolve_worker_launch(const LaunchInputs& inputs) {
  if (auto spec = override_launch(inputs)) return std::move(*spec);
  // `*spec` is itself a result, so a data folder error is returned here and does not fall through
  // to the source checkout.
  if (auto spec = bundled_launch(inputs)) return std::move(*spec);
  if (auto spec = dev_repo_launch(inputs)) return std::move(*spec);
  return std::unexpected(std::string(kNoWorkerAvailable));
}

std::optional<std::string> heap_argument(std::optional<std::uint64_t> total_memory) {
  if (!total_memory || *total_memory < kNodeHeapMinMemoryBytes) return std::nullopt;
  // Dividing by 2 MiB gives half the memory counted in MiB: 8 GiB gives 4096, unless the cap is
  // lower.
  const std::uint64_t mib = std::min<std::uint64_t>(*total_memory / 2'097'152, kNodeHeapCapMib);
  return concat("--max-old-space-size=", mib);
}

std::string launch_command_text(const WorkerLaunchSpec& spec) {
  // The space after the program stays even when there are no arguments.
  std::string text = spec.program + " ";
  for (std::size_t i = 0; i < spec.args.size(); ++i) {
    if (i > 0) text += ' ';
    text += spec.args[i];
  }
  return text;
}

}  // namespace pelbrook
