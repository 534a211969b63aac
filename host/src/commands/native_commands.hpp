#pragma once
// The table of the page's native commands, gathered from each subsystem.
#include <vector>

#include "commands/command_call.hpp"

namespace pelbrook {

std::vector<CommandEntry> native_commands();

}  // namespace pelbrook
