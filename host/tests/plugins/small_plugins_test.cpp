/*
 * Drives the small command plugins of the host through PluginHarness: a test hands over the table
 * of commands a plugin builds, calls a command by its name with JSON arguments, and checks the
 * answer. What would reach outside the process, such as opening a link or executing a program, is
 * passed in as a lambda that records its input, so a test sees exactly what would have happened.
 * The helpers behind the plugins, which pick links and arguments apart, are called directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/plugins/app/app_plugin.hpp"
#include "app/plugins/deep_link/deep_link_plugin.hpp"
#include "app/plugins/deep_link/deep_links.hpp"
#include "app/plugins/event/event_plugin.hpp"
#include "app/plugins/process/process_plugin.hpp"
#include "app/plugins/process/startup_arguments.hpp"
#include "app/plugins/shell/shell_plugin.hpp"
#include "plugin_fixture.hpp"

namespace pelbrook::testing {
namespace {

TEST(ShellOpen, OpensWebMailAndTelephoneLinksAndNothingElse) {
  // Declared before the harness, since the lambda keeps a reference to it and must not outlive it.
  std::vector<std::string> opened;
  PluginHarness shell(shell_plugin_commands([&](const std::string& uri) -> std::expected<void, std::string> {
    opened.push_back(uri);
    // An empty expected means success, so a refusal in the table below comes from the plugin's own
    // check and not from this opener.
    return {};
  }));
  // The near misses pin the pattern down: the scheme is matched in lower case, something must
  // follow it, and a leading space is enough to fail, so a match cannot begin further inside the
  // text.
  struct Case {
    const char* target;
    bool opens;
  } cases[] = {
      {"https://example.com/jobs?id=1", true},
      {"http://localhost:8080/", true},
      {"mailto:team@example.com", true},
      {"tel:5551234567", true},
      {"HTTPS://EXAMPLE.COM", false},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"/home/user/run/resume.pdf", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/file", false},
      {"mailto:", false},
      {"tel:+15551234567", false},  // the pattern wants a word character first
      {" https://example.com", false},
  };
  for (const Case& c : cases) {
    const Answer answer = shell.call("plugin:shell|open", {{"path", c.target}});
    EXPECT_EQ(answer.ok, c.opens) << c.target << ": " << answer.text;
    if (!c.opens) {
      EXPECT_THAT(answer.text, ::testing::HasSubstr("is not a web, mail or telephone link"));
    }
  }
  // Exactly the four accepted targets, unchanged and in the order of the table: a refused one is
  // stopped before the opener is called.
  EXPECT_THAT(opened, ::testing::ElementsAre("https://example.com/jobs?id=1", "http://localhost:8080/",
                                             "mailto:team@example.com", "tel:5551234567"));

  // The link alone would pass, so the refusal is due to `with`; the count of four afterwards shows
  // that nothing was opened.
  const Answer named = shell.call("plugin:shell|open", {{"path", "https://example.com"}, {"with", "firefox"}});
  EXPECT_EQ(named.text, "opening with a named program is not allowed");
  EXPECT_EQ(opened.size(), 4u);
}

TEST(ShellOpen, PassesOnTheDesktopsRefusal) {
  PluginHarness shell(shell_plugin_commands(
      [](const std::string&) -> std::expected<void, std::string> { return std::unexpected("no handler for https"); }));
  EXPECT_EQ(shell.call("plugin:shell|open", {{"path", "https://example.com"}}).text, "no handler for https");
}

TEST(AppQueries, AnswerWhoTheProgramIs) {
  PluginHarness app(app_plugin_commands({"Pelbrook", "0.7.6", "com.pelbrook.desktop", "2.50.6"}));
  EXPECT_EQ(app.value("plugin:app|version"), "0.7.6");
  EXPECT_EQ(app.value("plugin:app|name"), "Pelbrook");
  EXPECT_EQ(app.value("plugin:app|identifier"), "com.pelbrook.desktop");
  EXPECT_EQ(app.value("plugin:app|framework_version"), "2.50.6");
  // A bundle type is answered with null and not with an error.
  EXPECT_EQ(app.value("plugin:app|bundle_type"), nullptr);
}

TEST(Events, ThePageCanSubscribeAndSendEventsToItself) {
  EventLog log;
  PluginHarness events(event_plugin_commands("main", log.sink()));
  const Json first = events.value("plugin:event|listen", {{"event", "deep-link://new-url"}, {"handler", 7}});
  const Json second = events.value("plugin:event|listen", {{"event", "bridge_event"}, {"handler", 8}});
  // The ids must differ, because unlisten tells subscriptions apart by the id it is given.
  EXPECT_NE(first, second);
  EXPECT_EQ(events.value("plugin:event|unlisten", {{"event", "bridge_event"}, {"eventId", second}}), nullptr);

  // Nobody subscribed to this name, yet the event reaches the sink: sending does not depend on a
  // subscription made through listen.
  events.value("plugin:event|emit", {{"event", "tour:done"}, {"payload", {{"step", 3}}}});
  events.value("plugin:event|emit_to", {{"target", "main"}, {"event", "a"}, {"payload", 1}});
  events.value("plugin:event|emit_to", {{"target", {{"kind", "Any"}}}, {"event", "b"}});
  events.value("plugin:event|emit_to", {{"target", {{"kind", "WebviewWindow"}, {"label", "other"}}}, {"event", "c"}});
  events.value("plugin:event|emit_to", {{"target", "other"}, {"event", "d"}});
  // The target may be a bare label or an object. "main" and the kind Any arrive; "c" and "d" are
  // addressed to "other" and are dropped without an error. An omitted payload arrives as null, as
  // "b" shows.
  EXPECT_EQ(log.events(),
            (std::vector<std::pair<std::string, Json>>{{"tour:done", {{"step", 3}}}, {"a", 1}, {"b", nullptr}}));

  for (const char* bad : {"", "has space", "semi;colon", "dot.ted"}) {
    const Answer answer = events.call("plugin:event|emit", {{"event", bad}});
    EXPECT_FALSE(answer.ok) << bad;
    EXPECT_THAT(answer.text, ::testing::HasSubstr("Event name must include only")) << bad;
  }
  // Still the three events from above, so a bad name is refused before anything is sent.
  EXPECT_EQ(log.events().size(), 3u);
}

TEST(DeepLinks, TheLinksOfTheProgramsSchemeAmongItsArguments) {
  // The first argument has the right scheme but is skipped, as that place belongs to the program
  // itself. The scheme is compared without regard to case and the link keeps its spelling, while a
  // longer scheme or a missing "//" does not count.
  const std::vector<std::string> arguments = {
      "pelbrook://auth/callback?x=1", "--flag",   "PELBROOK://auth/callback", "pelbrook", "pelbrookx://a",
      "https://pelbrook.app",         "pelbrook:"};
  EXPECT_THAT(links_from_arguments(arguments, "pelbrook"), ::testing::ElementsAre("PELBROOK://auth/callback"));
  EXPECT_TRUE(links_from_arguments({"/opt/pelbrook/pelbrook"}, "pelbrook").empty());
}

TEST(DeepLinks, GetCurrentGivesTheStartLinksOrNull) {
  PluginHarness none(deep_link_plugin_commands({}));
  // Without start links the page gets null, not an empty array.
  EXPECT_EQ(none.value("plugin:deep-link|get_current"), nullptr);
  PluginHarness some(deep_link_plugin_commands({"pelbrook://auth/callback?token_hash=a&type=magiclink"}));
  EXPECT_EQ(some.value("plugin:deep-link|get_current"),
            Json::array({"pelbrook://auth/callback?token_hash=a&type=magiclink"}));
}

TEST(DeepLinks, TheSchemeComesFromThePluginSettings) {
  EXPECT_EQ(deep_link_scheme(Json::parse(R"({"deep-link":{"desktop":{"schemes":["pelbrook"]}}})")), "pelbrook");
  // Settings without a deep-link section give an empty scheme instead of failing.
  EXPECT_EQ(deep_link_scheme(Json::object()), "");
}

TEST(Restart, StartsTheInstalledProgramAgainWithoutTheLinksOfThisRun) {
  using namespace std::string_literals;
  // The `s` suffix keeps the NULs inside the literal, which would otherwise end at the first one.
  // The closing NUL ends the third argument and does not add an empty fourth.
  EXPECT_EQ(split_command_line("/opt/p/pelbrook\0--x\0pelbrook://auth/callback\0"s),
            (std::vector<std::string>{"/opt/p/pelbrook", "--x", "pelbrook://auth/callback"}));
  // The installed path replaces "./pelbrook", the flag stays, and the link is dropped so that the
  // new run does not handle it a second time.
  const auto arguments =
      restart_arguments("/opt/p/pelbrook", {"./pelbrook", "--x", "pelbrook://auth/callback"}, "pelbrook");
  EXPECT_EQ(arguments, (std::vector<std::string>{"/opt/p/pelbrook", "--x"}));

  std::vector<std::string> executed;
  PluginHarness process(process_plugin_commands(arguments, [&](const std::vector<std::string>& argv) {
    executed = argv;
    // A real exec does not return when it succeeds, so failure is the outcome that can be
    // answered; its text must reach the page unchanged.
    return std::expected<void, std::string>(std::unexpected("No such file or directory (os error 2)"));
  }));
  const Answer answer = process.call("plugin:process|restart");
  EXPECT_EQ(answer.text, "No such file or directory (os error 2)");
  EXPECT_EQ(executed, arguments);
}

}  // namespace
}  // namespace pelbrook::testing
