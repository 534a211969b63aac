#pragma once
// Writes checked tar entries into a new, empty folder, with their modes (under
// the umask, as tar -x gives them to a user) and modification times. Every folder on the
// way is opened without following links, so no entry can write through a
// link, and every link is resolved afterwards and must stay inside the tree.
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "app/plugins/updater/tar_archive.hpp"

namespace pelbrook {

std::expected<void, std::string> unpack_tree(const std::vector<TarEntry>& entries, const std::filesystem::path& folder);

}  // namespace pelbrook
