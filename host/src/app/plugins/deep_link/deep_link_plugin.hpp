#pragma once
// The deep-link plugin's granted command, "get_current": the links of the
// program's scheme it was started with, or null when there were none. Links
// that arrive while it runs reach the page as the event "deep-link://new-url"
// with a list of link texts (see single_instance.hpp).
#include <string>
#include <vector>

#include "app/plugins/command/plugin_command.hpp"

namespace pelbrook {

inline constexpr std::string_view kNewUrlEvent = "deep-link://new-url";

PluginCommands deep_link_plugin_commands(std::vector<std::string> start_links);

// The scheme from the definition's deep-link settings ("desktop" / "schemes").
std::string deep_link_scheme(const Json& plugin_settings);

}  // namespace pelbrook
