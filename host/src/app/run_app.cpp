#include "app/run_app.hpp"

#include <sys/prctl.h>

#include <cstdio>
#include <cstdlib>

#include "app/asset_scheme.hpp"
#include "app/call_router.hpp"
#include "app/channel/channel_server.hpp"
#include "app/channel/page_calls.hpp"
#include "app/definition_thread.hpp"
#include "app/fatal.hpp"
#include "app/loop_probe.hpp"
#include "app/main_window.hpp"
#include "app/page_events.hpp"
#include "app/plugins/asset/asset_commands.hpp"
#include "app/plugins/make_plugin_host.hpp"
#include "app/ui_thread.hpp"
#include "bridge/bridge_handle.hpp"
#include "commands/native_commands.hpp"
#include "platform/folders.hpp"

namespace pelbrook {
namespace {

// The web view may be driven by WebKitWebDriver only when the driver started
// the program (it sets WEBKIT_INSPECTOR_SERVER) or in a test build.
bool automation_allowed() {
#ifdef PELBROOK_TEST_BUILD
  return true;
#else
  return std::getenv("WEBKIT_INSPECTOR_SERVER") != nullptr;
#endif
}

}  // namespace

void run_app() {
  // Tasks are short coroutines that mostly wait; two threads keep up with
  // them, and fewer idle threads means fewer wake-ups per hop.
  Runtime runtime(2, 8);

  auto state = std::make_shared<ManagedState>();
  // One bridge state for the whole process, created before any command can run.
  static const std::shared_ptr<BridgeHandle> shared_bridge = create_bridge_handle();
  state->manage<BridgeHandle>(shared_bridge);
  std::vector<CommandEntry> commands = native_commands();
  for (const CommandEntry& entry : asset_commands()) commands.push_back(entry);
  Dispatcher dispatcher(runtime, std::move(commands));

  const AppDefinition definition = build_definition_on_own_thread(embedded::kFrontend);

  // A second start hands its links to the running program and ends.
  InstanceClaim instance = claim_program_instance(definition);
  if (!instance.problem.empty()) std::fprintf(stderr, "[host] single instance: %s\n", instance.problem.c_str());
  if (instance.another_runs) return;

  if (!gtk_init_check(nullptr, nullptr)) {
    fatal_exit("error while running the application: cannot open the display");
  }
  auto data_dir = resolve_app_data_dir(definition.identifier);
  std::optional<std::filesystem::path> storage;
  if (data_dir) storage = *data_dir / "webview";
  MainWindow window = create_main_window(definition, storage, automation_allowed());
  // One scope for asset:// and the channel's reads of large files.
  auto asset_scope = std::make_shared<AssetScope>(build_asset_scope(definition.asset_scope, data_dir));
  register_asset_scheme(window.context, *asset_scope);
  state->manage<AssetScope>(asset_scope);

  auto app = std::make_shared<AppHandle>();
  app->identifier = definition.identifier;
  app->window_label = definition.window.label;
  app->runtime = &runtime;
  auto page_events =
      std::make_shared<PageEvents>(window.view, std::make_shared<EventBacklog>(kPageBacklogEvents, kPageBacklogBytes));
  app->backlog = page_events->backlog();
  app->emit = [page_events](std::string_view event, const WireJson& payload) { page_events->emit(event, payload); };

  std::unique_ptr<PluginHost> plugins = make_plugin_host(definition, window, app, instance.instance.get());
  CallRouter router(dispatcher, *plugins, app, state);
  install_page_calls(window.view, router);
  g_signal_connect(window.window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) {
                     close_ui_queue();
                     gtk_main_quit();
                   }),
                   nullptr);

  show_main_window(definition, window);
  attach_loop_probe();
  gtk_main();
  stop_page_channels();
  runtime.shutdown();
}

int shell_main() {
  prctl(PR_SET_NAME, "main");
  run_app();
  return 0;
}

}  // namespace pelbrook
