#pragma once
// The two window commands the page may call, for its own title bar: a press
// in a drag region moves the window ("start_dragging"), a double press
// maximises or restores it ("internal_toggle_maximize"). Both run on the UI
// thread.
#include <gtk/gtk.h>

#include "app/plugins/command/plugin_command.hpp"

namespace pelbrook {

PluginCommands window_plugin_commands(GtkWindow* window);

}  // namespace pelbrook
