/*
 * Gathers the updater's addresses, key, version, platform and install place into one value. A
 * missing "updater" entry gives empty addresses and key rather than an error here, and the check
 * command then reports that no address is configured.
 */
#include "app/plugins/updater/updater_settings.hpp"

#include <cstdlib>

#include "app/plugins/updater/update_manifest.hpp"
#include "util/concat.hpp"

namespace pelbrook {

UpdaterSettings updater_settings_from(const Json& plugin_settings, std::string current_version, InstallTarget install) {
  UpdaterSettings settings;
  const Json updater = plugin_settings.value("updater", Json::object());
  for (const Json& endpoint : updater.value("endpoints", Json::array())) {
    // Entries that are not text are skipped.
    if (endpoint.is_string()) settings.endpoints.push_back(endpoint.get<std::string>());
  }
  settings.pubkey = updater.value("pubkey", "");
#ifdef PELBROOK_TEST_BUILD
  if (const char* endpoint = std::getenv("PELBROOK_UPDATE_ENDPOINT"); endpoint && *endpoint) {
    settings.endpoints = {endpoint};
  }
  if (const char* key = std::getenv("PELBROOK_UPDATE_PUBKEY"); key && *key) settings.pubkey = key;
#endif
  // Built before the next line moves the version away.
  settings.user_agent = concat("Pelbrook/", current_version);
  settings.current_version = std::move(current_version);
  settings.target = std::string(update_target());
  settings.install = std::move(install);
  return settings;
}

}  // namespace pelbrook
