/*
 * Answers the page's requests for the data folder, the log folder and the opening of a stored
 * path. The dispatcher picks a body by its name in the table at the end, and a returned error
 * becomes the call's rejection. Only the log folder command hands work to a blocking task.
 */
#include "commands/folder_commands.hpp"

#include <filesystem>
#include <system_error>

#include "commands/open_path_rule.hpp"
#include "ipc/arg_reader.hpp"
#include "platform/open_uri.hpp"
#include "platform/os_error.hpp"
#include "platform/path_text.hpp"

namespace pelbrook {
namespace {

asio::awaitable<CommandResult> app_data_dir(const CommandCall& call) {
  auto folder = call.app->data_dir();
  if (!folder) co_return fail(folder.error());
  co_return Json(path_text(*folder));
}

// Creates the folder and its parents; an existing folder counts as success.
CommandResult create_log_folder(const std::filesystem::path& folder) {
  // With an error code passed in, a file system failure comes back as reply text instead of an
  // exception.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return fail(os_error_text(error));
  return Json(path_text(folder));
}

asio::awaitable<CommandResult> app_log_dir(const CommandCall& call) {
  const auto resolved = call.app->log_dir();
  if (!resolved) co_return fail(resolved.error());
  // The job is a named local: g++ 12 destroys temporaries inside a co_await
  // expression twice.
  auto job = [folder = *resolved] { return create_log_folder(folder); };
  auto created = co_await call.app->runtime->spawn_blocking(std::move(job));
  // The outer result tells whether the job ran; the inner one is the job's own answer, path or
  // error.
  co_return created ? std::move(*created) : fail("background task failed");
}

// The folders whose contents the pages open: run folders and the log folder.
std::vector<std::filesystem::path> openable_roots(const AppHandle& app) {
  std::vector<std::filesystem::path> roots;
  // A folder that cannot be resolved is left out, which narrows what may be opened instead of
  // failing the call.
  if (auto data = app.data_dir()) {
    roots.push_back(*data / "runs");
    roots.push_back(*data / "cloud-runs");
  }
  if (auto logs = app.log_dir()) roots.push_back(*logs);
  return roots;
}

asio::awaitable<CommandResult> open_path(const CommandCall& call) {
  auto path = ArgReader(call.name, call.payload).text("path");
  if (!path) co_return fail(path.error());
  auto checked = check_open_path(*path, openable_roots(*call.app));
  if (!checked) co_return fail(checked.error());
  // From here the checked path decides type and handler; the page's own text serves only for the
  // refusal message.
  const std::string type = content_type_of_path(checked->string());
  if (!is_openable_content_type(type)) co_return fail(not_openable_text(*path, type));
  if (auto opened = open_path_with_handler_for(checked->string(), type); !opened) co_return fail(opened.error());
  co_return Json(nullptr);
}

}  // namespace

std::vector<CommandEntry> folder_commands() {
  return {{"app_data_dir", app_data_dir}, {"app_log_dir", app_log_dir}, {"open_path", open_path}};
}

}  // namespace pelbrook
