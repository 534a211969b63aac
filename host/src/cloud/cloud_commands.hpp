#pragma once
// save_cloud_artifact, cloud_artifact_present and read_cloud_step_chunk: the
// page's way to store, check and read back the files of cloud runs.
#include <vector>

#include "commands/command_call.hpp"

namespace pelbrook {

std::vector<CommandEntry> cloud_commands();

}  // namespace pelbrook
