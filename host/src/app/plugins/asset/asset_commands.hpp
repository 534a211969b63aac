#pragma once
// The page's command for reading a large run file whole:
// `read_large_asset { path }` answers with the file's bytes, or null when the
// file is one for asset:// (see large_asset.hpp). It needs the AssetScope as
// managed state.
#include <vector>

#include "commands/command_call.hpp"

namespace pelbrook {

std::vector<CommandEntry> asset_commands();

}  // namespace pelbrook
