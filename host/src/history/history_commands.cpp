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
  // The whole listing is one job, its reply's text included: thousands of
  // folders would otherwise mean thousands of hops between the task and the
  // blocking pool, and megabytes of text would hold up a task thread.
  auto job = [data = std::move(*data), query = std::move(*query)]() -> std::expected<JsonText, std::string> {
    auto listed = list_runs_in(data, query);
    if (!listed) return std::unexpected(std::move(listed.error()));
    return run_list_json(*listed);
  };
  auto written = co_await call.app->runtime->spawn_blocking(std::move(job));
  if (!written) co_return fail("background task failed");
  if (!*written) co_return fail(std::move(written->error()));
  co_return std::move(**written);
}

}  // namespace

std::vector<CommandEntry> history_commands() { return {{"list_runs", list_runs}}; }

}  // namespace pelbrook
