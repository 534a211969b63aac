#include "history/history_commands.hpp"

#include "history/list_runs.hpp"
#include "ipc/arg_reader.hpp"

namespace pelbrook {
namespace {

// The three optional arguments in their order; a missing key and null both
// mean "not given", any other type rejects the call.
ArgResult<RunListQuery> read_query(const ArgReader& args) {
  RunListQuery query;
  auto owner = args.optional_text("operatorUserId");
  if (!owner) return fail(owner.error());
  query.operator_user_id = std::move(*owner);
  auto candidate = args.optional_text("candidateUserId");
  if (!candidate) return fail(candidate.error());
  query.candidate_user_id = std::move(*candidate);
  auto ids = args.optional_text_list("localRunIds");
  if (!ids) return fail(ids.error());
  query.local_run_ids = std::move(*ids);
  return query;
}

asio::awaitable<CommandResult> list_runs(const CommandCall& call) {
  auto query = read_query(ArgReader(call.name, call.payload));
  if (!query) co_return fail(query.error());
  auto data = call.app->data_dir();
  if (!data) co_return fail(data.error());
  if (!query->operator_user_id || !query->candidate_user_id) co_return Json::array();
  // The whole listing is one job: thousands of folders would otherwise mean
  // thousands of hops between the task and the blocking pool.
  auto job = [data = std::move(*data), query = std::move(*query)] { return list_runs_in(data, query); };
  auto listed = co_await call.app->runtime->spawn_blocking(std::move(job));
  if (!listed) co_return fail("background task failed");
  if (!*listed) co_return fail(std::move(listed->error()));
  co_return run_list_json(std::move(**listed));
}

}  // namespace

std::vector<CommandEntry> history_commands() { return {{"list_runs", list_runs}}; }

}  // namespace pelbrook
