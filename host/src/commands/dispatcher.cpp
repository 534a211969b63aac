#include "commands/dispatcher.hpp"

#include <boost/asio/dispatch.hpp>

#include "ipc/json_write.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

asio::awaitable<void> command_task(CommandBody body, CommandCall call) {
  CommandResult result = fail("command task ended without a result");
  try {
    result = co_await body(call);
  } catch (const std::exception& error) {
    result = fail(error.what());
  }
  std::unique_ptr<Reply> reply = std::move(call.reply);
  call = CommandCall{};  // the call's message goes before the reply does
  if (!result) {
    reply->reject(std::move(result.error()));
    co_return;
  }
  // A byte value (a file's contents) goes as its bytes, never as JSON text.
  if (Json* value = result->json(); value && value->is_binary()) {
    reply->resolve_bytes(std::move(value->get_binary()));
    co_return;
  }
  std::string text;
  try {
    // Large replies (a step chunk, a worker's result) are written in runs.
    text = result->json() ? write_json(*result->json()) : result->take_dump();
  } catch (const Json::exception& error) {
    reply->reject(error.what());
    co_return;
  }
  reply->resolve(std::move(text));
}

// A task that never waited would have its ending posted to the task pool (a
// wake-up per call for nothing); having been dispatched once, it ends where
// it runs.
asio::awaitable<void> command_task_here(CommandBody body, CommandCall call) {
  co_await command_task(body, std::move(call));
  co_await asio::dispatch(asio::use_awaitable);
}

}  // namespace

std::string command_not_found_text(std::string_view name) { return concat("command ", name, " not found"); }

bool Dispatcher::handle_invoke(CommandCall& call) {
  for (const CommandEntry& entry : commands_) {
    if (entry.name == call.name) {
      runtime_.spawn_here(command_task_here(entry.body, std::move(call)));
      return true;
    }
  }
  return false;
}

}  // namespace pelbrook
