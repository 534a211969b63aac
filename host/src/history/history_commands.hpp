#pragma once
// list_runs: the candidate's run history for the page.
#include <vector>

#include "commands/command_call.hpp"

namespace pelbrook {

std::vector<CommandEntry> history_commands();

}  // namespace pelbrook
