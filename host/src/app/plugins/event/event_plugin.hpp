#pragma once
// The event commands. Every event the host sends reaches the page, which
// keeps its own listeners, so "listen" only records the subscription and
// hands back its id, and "unlisten" forgets it. "emit" and "emit_to" send an
// event from the page back to the page (the one window is the only target).
#include <string>
#include <string_view>

#include "app/plugins/command/plugin_command.hpp"
#include "ipc/app_handle.hpp"

namespace pelbrook {

// Letters, digits, "-", "/", ":" and "_", at least one.
bool is_valid_event_name(std::string_view name);

PluginCommands event_plugin_commands(std::string window_label, EventSink emit);

}  // namespace pelbrook
