#pragma once
// The process plugin's one granted command, "restart": the program replaces
// itself with a fresh start of the installed program (after an update, the
// new one). The arguments it was started with go along, except sign-in
// links, which were handled by the run that got them.
#include <expected>
#include <functional>
#include <string>
#include <vector>

#include "app/plugins/command/plugin_command.hpp"

namespace pelbrook {

// The command line of the fresh start: `program` first, then the original
// arguments (after the program name) that are no links of `scheme`.
std::vector<std::string> restart_arguments(const std::string& program, const std::vector<std::string>& original,
                                           std::string_view scheme);

// Replaces the running program; returns only when that failed.
using ExecProgram = std::function<std::expected<void, std::string>(const std::vector<std::string>& arguments)>;
std::expected<void, std::string> exec_program(const std::vector<std::string>& arguments);

PluginCommands process_plugin_commands(std::vector<std::string> restart_with, ExecProgram exec);

}  // namespace pelbrook
