/*
 * Answers the page's request for a large file: the path argument and the managed scope are checked
 * in the coroutine, then the file work goes to the pool for blocking work.
 */
#include "app/plugins/asset/asset_commands.hpp"

#include "app/plugins/asset/large_asset.hpp"
#include "ipc/arg_reader.hpp"

namespace pelbrook {
namespace {

asio::awaitable<CommandResult> read_large_asset_command(const CommandCall& call) {
  auto path = ArgReader(call.name, call.payload).text("path");
  if (!path) co_return fail(path.error());
  auto scope = managed<AssetScope>(call, "scope");
  if (!scope) co_return fail(scope.error());
  // A named local: g++ 12 destroys temporaries inside a co_await expression twice.
  auto job = [scope = *scope, path = std::move(*path)] { return read_large_asset(*scope, path); };
  // Two layers of failure come back: outcome carries spawn_blocking's own error, and inside it
  // lies read_large_asset's result, which is an error, no value or the bytes.
  auto outcome = co_await call.app->runtime->spawn_blocking(std::move(job));
  if (!outcome) co_return fail(outcome.error());
  auto& file = *outcome;
  if (!file) co_return fail(std::move(file.error()));
  if (!*file) co_return Json(nullptr);  // one for asset://
  co_return Json::binary(std::move(**file));
}

}  // namespace

std::vector<CommandEntry> asset_commands() { return {{"read_large_asset", read_large_asset_command}}; }

}  // namespace pelbrook
