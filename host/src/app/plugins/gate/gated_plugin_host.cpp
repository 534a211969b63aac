/*
 * Routes a plugin call through the grant check, the command lookup and the choice of thread, in
 * that order. Whichever way a call ends here, its reply carries either serialised JSON or an error
 * text. The command map is filled in the constructor and only read by later calls.
 */
#include "app/plugins/gate/gated_plugin_host.hpp"

#include <exception>
#include <memory>

#include "app/plugins/gate/granted_commands.hpp"
#include "commands/dispatcher.hpp"

namespace pelbrook {
namespace {

void answer(Reply& reply, CommandResult result) {
  if (!result) {
    reply.reject(std::move(result.error()));
    return;
  }
  // dump() throws on text that is not valid UTF-8, so a successful result can still end as a
  // rejection.
  try {
    reply.resolve(result->dump());
  } catch (const Json::exception& error) {
    reply.reject(error.what());
  }
}

void run(const PluginBody& body, PluginCall& call) {
  CommandResult result = fail("the command ended without a result");
  try {
    result = body(PluginArgs(call.name, std::move(call.payload)));
  } catch (const std::exception& error) {
    result = fail(error.what());
  }
  answer(*call.reply, std::move(result));
}

}  // namespace

GatedPluginHost::GatedPluginHost(PluginCommands commands, PluginThreads threads) : threads_(std::move(threads)) {
  for (PluginCommand& command : commands) {
    // The key is copied before the command is moved from. With duplicate keys the later command
    // wins.
    const std::string key = command.key;
    commands_.insert_or_assign(key, std::move(command));
  }
}

void GatedPluginHost::invoke(PluginCall call) {
  if (!is_granted(call.name, {call.window_label, call.local_page})) {
    call.reply->reject(not_allowed_by_acl_text(call.name));
    return;
  }
  auto found = commands_.find(call.name);
  if (found == commands_.end()) {
    // Granted, but this host offers no such command.
    call.reply->reject(command_not_found_text(call.name));
    return;
  }
  const PluginCommand& command = found->second;
  if (command.run_on == RunOn::caller) {
    run(command.body, call);
    return;
  }
  // std::function needs a copyable callable, so the call is held through a shared pointer. The
  // body is copied in, leaving the job independent of this host's map.
  auto shared = std::make_shared<PluginCall>(std::move(call));
  Job job = [body = command.body, shared] { run(body, *shared); };
  (command.run_on == RunOn::ui ? threads_.ui : threads_.blocking)(std::move(job));
}

}  // namespace pelbrook
