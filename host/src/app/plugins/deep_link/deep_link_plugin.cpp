/*
 * Answers the page's query for start links from a list fixed when the command is built, and reads
 * the link scheme from the plugin settings.
 */
#include "app/plugins/deep_link/deep_link_plugin.hpp"

namespace pelbrook {

PluginCommands deep_link_plugin_commands(std::vector<std::string> start_links) {
  PluginBody body = [links = std::move(start_links)](const PluginArgs&) -> CommandResult {
    if (links.empty()) return nullptr;
    return Json(links);
  };
  return {{"plugin:deep-link|get_current", RunOn::caller, std::move(body)}};
}

std::string deep_link_scheme(const Json& plugin_settings) {
  const Json schemes = plugin_settings.value("/deep-link/desktop/schemes"_json_pointer, Json::array());
  // Only the first scheme counts; a missing or non-text one gives empty text, which matches no
  // link.
  if (schemes.is_array() && !schemes.empty() && schemes[0].is_string()) return schemes[0].get<std::string>();
  return {};
}

}  // namespace pelbrook
