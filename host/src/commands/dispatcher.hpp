#pragma once
// Routes the page's native commands: an exact name match starts one task per
// call on the runtime; the task owns the call and sends its one reply. The
// task begins on the calling thread and moves to the task pool when it first
// waits, so a command that needs no waiting answers without a hop.
#include <vector>

#include "commands/command_call.hpp"
#include "runtime/runtime.hpp"

namespace pelbrook {

class Dispatcher {
 public:
  Dispatcher(Runtime& runtime, std::vector<CommandEntry> commands)
      : runtime_(runtime), commands_(std::move(commands)) {}

  // True when a task was started; false (and no reply) for an unknown name.
  bool handle_invoke(CommandCall& call);

 private:
  Runtime& runtime_;
  std::vector<CommandEntry> commands_;
};

// The framework's text for a name that is none of the commands.
std::string command_not_found_text(std::string_view name);

}  // namespace pelbrook
