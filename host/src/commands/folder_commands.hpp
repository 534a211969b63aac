#pragma once
// app_data_dir, app_log_dir and open_path: where the host keeps its files, and
// showing a path to the user.
#include <vector>

#include "commands/command_call.hpp"

namespace pelbrook {

std::vector<CommandEntry> folder_commands();

}  // namespace pelbrook
