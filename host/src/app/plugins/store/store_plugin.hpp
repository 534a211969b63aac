#pragma once
// The store plugin: key-value stores in JSON files in the data folder, as the
// page's settings use them. Changes stay in memory until "save", which
// replaces the file atomically. When a store file turns out not to be a JSON
// object it is moved aside, the store starts empty and the page is told with
// the event "store://file-moved-aside" ({path, movedTo}).
#include <expected>
#include <filesystem>
#include <functional>
#include <string>

#include "app/plugins/command/plugin_command.hpp"
#include "ipc/app_handle.hpp"

namespace pelbrook {

inline constexpr std::string_view kStoreMovedAsideEvent = "store://file-moved-aside";

using DataFolder = std::function<std::expected<std::filesystem::path, std::string>()>;

PluginCommands store_plugin_commands(DataFolder data_dir, EventSink emit);

}  // namespace pelbrook
