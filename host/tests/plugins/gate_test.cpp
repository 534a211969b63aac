/*
 * Checks that a plugin command runs when its key is granted, the window's label is "main" and the
 * page is the program's own. The first tests ask the grant table directly. The GateTest ones send
 * calls through a whole plugin host whose handlers count their runs, so a refusal is proved by an
 * unchanged count as well as by its error text. The last test puts a counting gate behind the call
 * router to show which names reach it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "app/call_router.hpp"
#include "app/plugins/gate/granted_commands.hpp"
#include "plugin_fixture.hpp"

namespace pelbrook::testing {
namespace {

// Sorted order plus no equal neighbours means strictly ascending keys, so no key occurs twice. The
// fixed count makes an added or dropped grant fail here until the number is changed too.
TEST(GrantTable, HoldsTheHundredAndTenKeysSortedForLookup) {
  const auto keys = granted_command_keys();
  EXPECT_EQ(keys.size(), 110u);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
  for (std::string_view key : keys) EXPECT_TRUE(is_granted(key, {"main", true})) << key;
}

// The last two keys differ from the granted "plugin:store|get" just by letter case and by a
// trailing space, so they pin down that keys are matched exactly.
TEST(GrantTable, RefusesWhatTheMainWindowIsNotGranted) {
  for (const char* key : {
           "plugin:process|exit",
           "plugin:shell|execute",
           "plugin:shell|spawn",
           "plugin:shell|kill",
           "plugin:shell|stdin_write",
           "plugin:deep-link|register",
           "plugin:deep-link|unregister",
           "plugin:deep-link|is_registered",
           "plugin:window|close",
           "plugin:window|hide",
           "plugin:window|show",
           "plugin:window|minimize",
           "plugin:window|maximize",
           "plugin:window|unmaximize",
           "plugin:window|toggle_maximize",
           "plugin:window|set_title",
           "plugin:window|set_size",
           "plugin:window|set_position",
           "plugin:window|set_fullscreen",
           "plugin:window|start_resize_dragging",
           "plugin:webview|create_webview",
           "plugin:webview|webview_close",
           "plugin:webview|set_webview_zoom",
           "plugin:webview|print",
           "plugin:app|app_show",
           "plugin:app|app_hide",
           "plugin:app|default_window_icon",
           "plugin:app|set_app_theme",
           "plugin:app|set_dock_visibility",
           "plugin:app|fetch_data_store_identifiers",
           "plugin:app|remove_data_store",
           "plugin:store|GET",
           "plugin:store|get ",
       }) {
    EXPECT_FALSE(is_granted(key, {"main", true})) << key;
  }
}

// Both conditions are needed: the right label with an outside page fails, and so does the right
// page with a near miss such as "Main", "main2" or the wildcard "*".
TEST(GrantTable, GrantsOnlyToTheWindowMainShowingTheProgramsOwnPage) {
  EXPECT_TRUE(is_granted("plugin:store|get", {"main", true}));
  EXPECT_FALSE(is_granted("plugin:store|get", {"main", false}));
  for (const char* label : {"Main", "main2", "", "*", "settings"}) {
    EXPECT_FALSE(is_granted("plugin:store|get", {label, true})) << label;
  }
}

class GateTest : public ::testing::Test {
 protected:
  // The handler captures the fixture, so a harness built from it must not outlive the test body.
  // It returns the command it was given, which lets a test see that the call got through.
  PluginCommand counting(std::string key) {
    return {std::move(key), RunOn::caller, [this](const PluginArgs& args) -> CommandResult {
              ++runs_;
              return args.command();
            }};
  }
  std::atomic<int> runs_{0};
};

TEST_F(GateTest, PassesGrantedCallsAndRefusesOthersWithoutRunningThem) {
  // The refused commands are registered as well, so their failure comes from the missing grant and
  // not from a missing handler.
  PluginHarness host({counting("plugin:store|get"), counting("plugin:process|exit"), counting("plugin:shell|execute")});

  EXPECT_EQ(host.value("plugin:store|get"), "get");
  EXPECT_EQ(runs_, 1);

  for (const char* refused : {"plugin:process|exit", "plugin:shell|execute"}) {
    const Answer answer = host.call(refused);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, std::string("Command ") + refused + " not allowed by ACL");
  }
  // Still the one run from the granted call: a refusal that came after the handler had run would
  // show up here.
  EXPECT_EQ(runs_, 1);
}

TEST_F(GateTest, AnotherWindowOrAnOutsidePageGetsNothing) {
  PluginHarness local({counting("plugin:store|get")});
  EXPECT_EQ(local.call("plugin:store|get", Json::object(), "second").text,
            "Command plugin:store|get not allowed by ACL");
  // The false marks the page as not the program's own. The window stays the default "main", so the
  // page alone causes this refusal.
  PluginHarness remote({counting("plugin:store|get")}, false);
  EXPECT_EQ(remote.call("plugin:store|get").text, "Command plugin:store|get not allowed by ACL");
  EXPECT_EQ(runs_, 0);
}

// The grant check passes and the lookup then fails, which gives a different text from a refusal.
// The caller must still get exactly one reply.
TEST_F(GateTest, AGrantedCommandThisHostDoesNotOfferIsNotFound) {
  PluginHarness host({});
  const Answer answer = host.call("plugin:menu|new");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, "command plugin:menu|new not found");
  EXPECT_EQ(answer.replies, 1);
}

TEST_F(GateTest, NativeCommandsGoToTheDispatcherAndNeverThroughTheGate) {
  Runtime runtime(2, 2);
  Dispatcher dispatcher(runtime, native_commands());
  std::atomic<int> gated{0};
  // Counts the calls the router hands over, then passes them to a real gate. That gate has no
  // commands and no executors, which is enough because the one call that reaches it is refused.
  struct CountingGate : PluginHost {
    GatedPluginHost inner{{}, {}};
    std::atomic<int>* seen;
    void invoke(PluginCall call) override {
      ++*seen;
      inner.invoke(std::move(call));
    }
  } plugins;
  // The pointer has no initial value, so it must be set before the first call is routed.
  plugins.seen = &gated;
  auto app = std::make_shared<AppHandle>();
  app->identifier = "com.pelbrook.desktop";
  app->window_label = "main";
  app->runtime = &runtime;
  CallRouter router(dispatcher, plugins, app, std::make_shared<ManagedState>());
  const auto call = [&](std::string name) {
    std::promise<Answer> promise;
    auto answer = promise.get_future();
    router.route({true}, std::move(name), Json::object(), std::make_unique<RecordingReply>(std::move(promise)));
    return answer.get();
  };

  TempFolder home;
  ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  EXPECT_TRUE(call("app_data_dir").ok);
  // Named like a plugin command but without the prefix: a native name.
  EXPECT_EQ(call("store|get").text, "command store|get not found");
  // Neither name above starts with "plugin:", so both went to the dispatcher, the failed one
  // included.
  EXPECT_EQ(gated, 0);
  EXPECT_EQ(call("plugin:process|exit").text, "Command plugin:process|exit not allowed by ACL");
  EXPECT_EQ(gated, 1);
}

}  // namespace
}  // namespace pelbrook::testing
