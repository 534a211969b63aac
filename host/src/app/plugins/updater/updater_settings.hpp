#pragma once
// What the updater works with: the update addresses and the key from the
// definition's plugin settings, the running version, this build's platform
// key, and where the program is installed.
#include <filesystem>
#include <string>
#include <vector>

#include "app/plugins/updater/install_package.hpp"
#include "ipc/command_result.hpp"

namespace pelbrook {

struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string pubkey;  // base64 of a minisign public key file
  std::string current_version;
  std::string target;  // e.g. "linux-x86_64"
  InstallTarget install;
  std::string user_agent;
};

// From the "updater" entry of the plugin settings. In test builds the
// environment variables PELBROOK_UPDATE_ENDPOINT and PELBROOK_UPDATE_PUBKEY
// replace the configured address and key, so tests can use a local server.
UpdaterSettings updater_settings_from(const Json& plugin_settings, std::string current_version, InstallTarget install);

}  // namespace pelbrook
