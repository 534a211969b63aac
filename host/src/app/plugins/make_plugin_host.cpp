/*
 * Wires the plugins together at start, in two stages. The claim comes first and settles whether
 * this start owns the data folder; the instance it yields is then passed to the host's
 * construction, which begins listening for later starts. Both stages derive the scheme and the
 * start links from the same settings and command line, so they agree on what counts as a link.
 */
#include "app/plugins/make_plugin_host.hpp"

#include "app/plugins/app/app_plugin.hpp"
#include "app/plugins/deep_link/deep_link_plugin.hpp"
#include "app/plugins/deep_link/deep_links.hpp"
#include "app/plugins/event/event_plugin.hpp"
#include "app/plugins/gate/gated_plugin_host.hpp"
#include "app/plugins/process/process_plugin.hpp"
#include "app/plugins/process/startup_arguments.hpp"
#include "app/plugins/shell/shell_plugin.hpp"
#include "app/plugins/store/store_plugin.hpp"
#include "app/plugins/updater/updater_plugin.hpp"
#include "app/plugins/window/window_plugin.hpp"
#include "app/ui_thread.hpp"
#include "platform/folders.hpp"
#include "platform/open_uri.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

// Filtered before the claim, so a later start hands over just the links of this scheme and none of
// its other arguments.
std::vector<std::string> start_links(const AppDefinition& definition) {
  return links_from_arguments(read_startup_arguments(), deep_link_scheme(definition.plugin_settings));
}

// The installed program's path, taken now: after an update has been swapped
// in, the running program's own file is the old one.
std::filesystem::path program_path() {
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path("pelbrook") : self;
}

std::string web_view_version() {
  return concat(webkit_get_major_version(), ".", webkit_get_minor_version(), ".", webkit_get_micro_version());
}

void append(PluginCommands& all, PluginCommands more) {
  for (PluginCommand& command : more) all.push_back(std::move(command));
}

}  // namespace

InstanceClaim claim_program_instance(const AppDefinition& definition) {
  auto folder = resolve_app_data_dir(definition.identifier);
  // No instance and another_runs false: the caller sees a start that may go on alone, with the
  // reason in the problem text.
  if (!folder) return {nullptr, false, concat("no data folder: ", folder.error())};
  return claim_single_instance(*folder, start_links(definition));
}

std::unique_ptr<PluginHost> make_plugin_host(const AppDefinition& definition, MainWindow& window,
                                             std::shared_ptr<const AppHandle> app, SingleInstance* instance) {
  const std::string scheme = deep_link_scheme(definition.plugin_settings);
  // One reading serves both the restart command and the deep-link command below.
  const std::vector<std::string> arguments = read_startup_arguments();
  const std::filesystem::path program = program_path();

  PluginCommands commands;
  append(commands,
         app_plugin_commands({definition.product_name, definition.version, definition.identifier, web_view_version()}));
  append(commands, event_plugin_commands(app->window_label, app->emit));
  append(commands, store_plugin_commands([app] { return app->data_dir(); }, app->emit));
  append(commands, shell_plugin_commands(open_uri_with_default_handler));
  // Links of the scheme are left out of a restart, so the fresh run does not report them again:
  // {"app", "--x", "abc:y"} with scheme "abc" becomes {program, "--x"}.
  append(commands, process_plugin_commands(restart_arguments(program.string(), arguments, scheme), exec_program));
  append(commands, deep_link_plugin_commands(links_from_arguments(arguments, scheme)));
  append(commands, window_plugin_commands(window.window));
  // The program path is split into folder and file name: "/opt/x/app" gives "/opt/x" and "app".
  append(commands, updater_plugin_commands(updater_settings_from(definition.plugin_settings, definition.version,
                                                                 {program.parent_path(), program.filename().string()}),
                                           app->emit));

  if (instance) {
    // This handler runs on the listener's thread, so it holds the app handle by shared pointer and
    // leaves every GTK call to run_on_ui.
    instance->listen([app, scheme, gtk_window = window.window](Handoff handoff) {
      std::vector<std::string> links;
      for (std::string& link : handoff.links) {
        // Checked again on this side, because the socket message may list any texts, whatever the
        // sender filtered.
        if (is_link_of_scheme(link, scheme)) links.push_back(std::move(link));
      }
      // A start without links sends no event but still brings the window forward below.
      if (!links.empty()) app->emit(kNewUrlEvent, links);
      run_on_ui([gtk_window, token = std::move(handoff.activation_token)] {
        // The later start's token lets the window come to the front where
        // the desktop would otherwise only mark it as wanting attention.
        if (!token.empty()) gtk_window_set_startup_id(gtk_window, token.c_str());
        gtk_window_present(gtk_window);
      });
    });
  }

  // Jobs marked for the UI go to the GTK thread; those that are neither UI nor caller are posted
  // to the runtime's blocking pool, with the runtime captured by value in the closure.
  PluginThreads threads{run_on_ui,
                        [runtime = app->runtime](Job job) { asio::post(runtime->blocking(), std::move(job)); }};
  return std::make_unique<GatedPluginHost>(std::move(commands), std::move(threads));
}

}  // namespace pelbrook
