#pragma once
// The bridge's native commands: bridge_request, shutdown_bridge, bridge_diagnostics.
#include <vector>

#include "commands/command_call.hpp"

namespace pelbrook {

std::vector<CommandEntry> bridge_commands();

}  // namespace pelbrook
