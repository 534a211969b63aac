/*
 * Builds the one command that passes a link on to `open`. The arguments are checked first and the
 * target's pattern after them, so `open` runs only for a matching target; its error text becomes
 * the command's, and success answers null.
 */
#include "app/plugins/shell/shell_plugin.hpp"

#include "app/shell_pattern.hpp"
#include "util/concat.hpp"

namespace pelbrook {

PluginCommands shell_plugin_commands(OpenUri open) {
  PluginBody body = [open = std::move(open)](const PluginArgs& args) -> CommandResult {
    auto target = args.text("path");
    if (!target) return fail(target.error());
    auto with = args.optional_text("with");
    if (!with) return fail(with.error());
    if (*with) return fail("opening with a named program is not allowed");
    if (!matches_shell_open_pattern(*target)) {
      return fail(concat("the target ", Json(*target).dump(), " is not a web, mail or telephone link"));
    }
    auto opened = open(*target);
    if (!opened) return fail(opened.error());
    return nullptr;
  };
  return {{"plugin:shell|open", RunOn::blocking, std::move(body)}};
}

}  // namespace pelbrook
