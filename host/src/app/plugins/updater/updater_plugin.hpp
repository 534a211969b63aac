#pragma once
// The updater commands.
//   check {}                        -> null, or {rid, currentVersion, version, date, body, rawJson}
//   download {rid, onEvent?}        -> null; the package is downloaded and its signature verified
//   install {rid}                   -> null; the verified package replaces the installed program
//   download_and_install {rid, onEvent?}
// Progress goes to the page as events named "updater://progress/<onEvent>"
// with {event: "Started", data: {contentLength}}, then {event: "Progress",
// data: {chunkLength}} as bytes arrive, then {event: "Finished"}. Nothing is
// unpacked or installed unless the signature verifies with the configured key.
#include <string>
#include <string_view>

#include "app/plugins/command/plugin_command.hpp"
#include "app/plugins/updater/updater_settings.hpp"
#include "ipc/app_handle.hpp"

namespace pelbrook {

inline constexpr std::string_view kUpdaterProgressPrefix = "updater://progress/";

PluginCommands updater_plugin_commands(UpdaterSettings settings, EventSink emit);

}  // namespace pelbrook
