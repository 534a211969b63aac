#include "app/plugins/process/process_plugin.hpp"

#include <linux/close_range.h>
#include <unistd.h>

#include <cerrno>

#include "app/plugins/deep_link/deep_links.hpp"
#include "platform/os_error.hpp"

namespace pelbrook {

std::vector<std::string> restart_arguments(const std::string& program, const std::vector<std::string>& original,
                                           std::string_view scheme) {
  std::vector<std::string> out{program};
  for (std::size_t i = 1; i < original.size(); ++i) {
    if (!is_link_of_scheme(original[i], scheme)) out.push_back(original[i]);
  }
  return out;
}

std::expected<void, std::string> exec_program(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // Nothing this run holds open (the instance lock, the worker's pipes) may
  // reach the fresh start; flagged rather than closed, so a failed exec
  // leaves this run intact.
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  ::execv(argv[0], argv.data());
  return std::unexpected(os_error_text(errno));
}

PluginCommands process_plugin_commands(std::vector<std::string> restart_with, ExecProgram exec) {
  PluginBody body = [restart_with = std::move(restart_with),
                     exec = std::move(exec)](const PluginArgs&) -> CommandResult {
    auto done = exec(restart_with);
    if (!done) return fail(done.error());
    return nullptr;
  };
  return {{"plugin:process|restart", RunOn::ui, std::move(body)}};
}

}  // namespace pelbrook
