/*
 * Joins the command tables of the folder, bridge, history and cloud subsystems into one vector, in
 * that order. Entries are appended as they come, so a name given by two tables would stand in it
 * twice.
 */
#include "commands/native_commands.hpp"

#include "bridge/bridge_commands.hpp"
#include "cloud/cloud_commands.hpp"
#include "commands/folder_commands.hpp"
#include "history/history_commands.hpp"

namespace pelbrook {
namespace {

void append(std::vector<CommandEntry>& all, std::vector<CommandEntry> more) {
  all.insert(all.end(), more.begin(), more.end());
}

}  // namespace

std::vector<CommandEntry> native_commands() {
  std::vector<CommandEntry> all;
  append(all, folder_commands());
  append(all, bridge_commands());
  append(all, history_commands());
  append(all, cloud_commands());
  return all;
}

}  // namespace pelbrook
