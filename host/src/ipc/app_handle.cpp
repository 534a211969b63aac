/*
 * Asks the platform helpers for each folder: data and log folders depend on `identifier`, the
 * resource folder on the running executable alone.
 */
#include "ipc/app_handle.hpp"

#include "platform/folders.hpp"

namespace pelbrook {

std::expected<std::filesystem::path, std::string> AppHandle::data_dir() const {
  return resolve_app_data_dir(identifier);
}

std::expected<std::filesystem::path, std::string> AppHandle::log_dir() const { return resolve_app_log_dir(identifier); }

std::optional<std::filesystem::path> AppHandle::resource_dir() const { return executable_dir(); }

}  // namespace pelbrook
