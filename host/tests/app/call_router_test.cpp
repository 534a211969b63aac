/*
 * Drives `CallRouter` with the native commands and a recording plugin host, to show which side
 * answers each call. Names starting with `plugin:` go to the plugins, other names to the
 * dispatcher, and a source marked false is refused before either one runs anything.
 */
#include "app/call_router.hpp"

#include <gtest/gtest.h>

#include "../core/call_fixture.hpp"

namespace pelbrook {
namespace {

using testing::Answer;
using testing::RecordingReply;

class RecordingPlugins : public PluginHost {
 public:
  void invoke(PluginCall call) override {
    seen.push_back(call.name + "@" + call.window_label);
    call.reply->resolve("\"plugin\"");
  }
  std::vector<std::string> seen;
};

TEST(CallRouter, SendsPluginCommandsToThePluginsAndAnswersUnknownNames) {
  Runtime runtime(2, 2);
  Dispatcher dispatcher(runtime, native_commands());
  RecordingPlugins plugins;
  auto app = std::make_shared<AppHandle>();
  app->window_label = "main";
  app->identifier = "x";
  app->runtime = &runtime;
  CallRouter router(dispatcher, plugins, app, std::make_shared<ManagedState>());

  // The promise moves into the reply object and `get()` blocks until it is fulfilled, so an answer
  // given on a runtime thread is complete before the next check.
  const auto call = [&](std::string name, CallSource source = {true}) {
    std::promise<Answer> promise;
    auto future = promise.get_future();
    router.route(source, std::move(name), Json::object(), std::make_unique<RecordingReply>(std::move(promise)));
    return future.get();
  };
  ::setenv("XDG_DATA_HOME", "/tmp/pelbrook-router", 1);
  EXPECT_EQ(call("plugin:store|get").text, "\"plugin\"");
  EXPECT_EQ(plugins.seen, std::vector<std::string>{"plugin:store|get@main"});
  EXPECT_EQ(call("app_data_dir").text, "\"/tmp/pelbrook-router/x\"");
  const Answer unknown = call("plugin_store|get");
  EXPECT_FALSE(unknown.ok);
  EXPECT_EQ(unknown.text, "command plugin_store|get not found");
  // `plugin_store|get` lacks the colon, so it was looked up as a native command and the plugins
  // saw nothing new.
  EXPECT_EQ(plugins.seen.size(), 1u);

  // Any other frame or origin: the gate's text, and no command of either kind runs.
  for (const char* name : {"plugin:store|get", "app_data_dir", "no_such_command"}) {
    const Answer refused = call(name, {false});
    EXPECT_FALSE(refused.ok) << name;
    EXPECT_EQ(refused.text, std::string("Command ") + name + " not allowed by ACL");
    EXPECT_EQ(refused.replies, 1);
  }
  EXPECT_EQ(plugins.seen.size(), 1u);
}

}  // namespace
}  // namespace pelbrook
