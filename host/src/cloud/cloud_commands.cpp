#include "cloud/cloud_commands.hpp"

#include "cloud/check_artifact.hpp"
#include "cloud/digest_text.hpp"
#include "cloud/step_chunk.hpp"
#include "cloud/store_artifact.hpp"
#include "ipc/arg_reader.hpp"

namespace pelbrook {
namespace {

// The five texts every cloud command starts with, decoded in this order; the
// first that fails is the one reported.
ArgResult<ArtifactRequest> read_artifact_request(const ArgReader& args) {
  ArtifactRequest request;
  for (auto [key, field] :
       {std::pair{"operatorUserId", &ArtifactRequest::owner}, std::pair{"candidateUserId", &ArtifactRequest::candidate},
        std::pair{"clientRunId", &ArtifactRequest::run}, std::pair{"relativePath", &ArtifactRequest::relative_path},
        std::pair{"sha256", &ArtifactRequest::sha256}}) {
    auto text = args.text(key);
    if (!text) return fail(text.error());
    request.*field = std::move(*text);
  }
  return request;
}

// A job's own result, or the runtime's text for a job that ended without one.
template <class Value>
CommandResult settle(std::expected<std::expected<Value, std::string>, std::string> outcome) {
  if (!outcome) return fail(std::move(outcome.error()));
  if (!*outcome) return fail(std::move(outcome->error()));
  return WireJson(std::move(**outcome));
}

asio::awaitable<CommandResult> save_cloud_artifact(const CommandCall& call) {
  const ArgReader args(call.name, call.payload);
  auto request = read_artifact_request(args);
  if (!request) co_return fail(request.error());
  auto bytes = args.byte_array("bytes");
  if (!bytes) co_return fail(bytes.error());
  auto data = call.app->data_dir();
  if (!data) co_return fail(data.error());
  // The decoded buffer moves into the job; nothing is copied.
  auto job = [root = *data / "cloud-runs", request = std::move(*request), bytes = std::move(*bytes)] {
    return store_cloud_artifact(root, request, byte_view(bytes));
  };
  auto outcome = co_await call.app->runtime->spawn_blocking(std::move(job));
  co_return settle(std::move(outcome));
}

// The shape the check and the step-chunk read share: five texts in, one job
// on the blocking pool over the cloud root.
template <class Value>
using ArtifactWork = std::expected<Value, std::string> (*)(const std::filesystem::path&, const ArtifactRequest&);

template <class Value>
asio::awaitable<CommandResult> run_artifact_work(const CommandCall& call, ArtifactWork<Value> work) {
  auto request = read_artifact_request(ArgReader(call.name, call.payload));
  if (!request) co_return fail(request.error());
  auto data = call.app->data_dir();
  if (!data) co_return fail(data.error());
  auto job = [work, root = *data / "cloud-runs", request = std::move(*request)] { return work(root, request); };
  auto outcome = co_await call.app->runtime->spawn_blocking(std::move(job));
  co_return settle(std::move(outcome));
}

std::expected<bool, std::string> check_work(const std::filesystem::path& root, const ArtifactRequest& request) {
  return cloud_artifact_verified(root, request);
}

asio::awaitable<CommandResult> cloud_artifact_present(const CommandCall& call) {
  return run_artifact_work<bool>(call, check_work);
}

asio::awaitable<CommandResult> read_cloud_step_chunk(const CommandCall& call) {
  return run_artifact_work<WireJson>(call, load_cloud_step_chunk_text);
}

}  // namespace

std::vector<CommandEntry> cloud_commands() {
  return {{"save_cloud_artifact", save_cloud_artifact},
          {"cloud_artifact_present", cloud_artifact_present},
          {"read_cloud_step_chunk", read_cloud_step_chunk}};
}

}  // namespace pelbrook
