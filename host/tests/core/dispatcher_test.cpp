/*
 * Checks that the dispatcher finds commands by exact name and turns each outcome of a command into
 * a reply: a value, a returned error, an exception, or a value that cannot be written. Small
 * commands defined here stand for these outcomes, and CommandHarness registers them and waits for
 * the reply.
 */
#include "commands/dispatcher.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "call_fixture.hpp"
#include "ipc/arg_reader.hpp"

namespace pelbrook {
namespace {

using testing::CommandHarness;

std::atomic<int> slow_calls{0};

asio::awaitable<CommandResult> slow_echo(const CommandCall& call) {
  auto text = ArgReader(call.name, call.payload).text("value");
  if (!text) co_return fail(text.error());
  ++slow_calls;
  // Suspends and resumes through the task executor, so the command does not finish in one
  // uninterrupted run.
  co_await asio::post(call.app->runtime->tasks(), asio::use_awaitable);
  co_return Json(*text);
}

asio::awaitable<CommandResult> broken(const CommandCall&) {
  co_return Json(std::string("\xFF"));  // cannot be written as JSON
}

asio::awaitable<CommandResult> throwing(const CommandCall&) {
  throw std::runtime_error("boom");
  // Never reached, but co_return is what makes this function a coroutine. Without it the exception
  // would leave at the call itself and not when the result is awaited.
  co_return Json(nullptr);
}

TEST(Dispatcher, NamesMatchExactly) {
  CommandHarness harness;
  for (const char* name : {"App_data_dir", "app_data_dir ", "APP_DATA_DIR", "", "plugin:store|get"}) {
    auto answer = harness.call(name);
    // Zero replies means that handle_invoke turned the name down; the reply object was never used.
    EXPECT_EQ(answer.replies, 0) << name;
    EXPECT_EQ(answer.text, std::string("command ") + name + " not found");
  }
}

TEST(Dispatcher, EveryCallGetsExactlyOneReply) {
  CommandHarness harness({{"echo", slow_echo}, {"broken", broken}, {"throwing", throwing}});
  auto ok = harness.call("echo", Json{{"value", "hi"}});
  EXPECT_TRUE(ok.ok);
  EXPECT_EQ(ok.text, "\"hi\"");
  auto bad = harness.call("echo", Json::object());
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.text, "invalid args `value` for command `echo`: command echo missing required key value");
  auto unwritable = harness.call("broken");
  EXPECT_FALSE(unwritable.ok);
  // The command itself succeeds; the failure arises when its result is written as text, and must
  // still reach the caller.
  EXPECT_NE(unwritable.text.find("UTF-8"), std::string::npos) << unwritable.text;
  auto thrown = harness.call("throwing");
  EXPECT_FALSE(thrown.ok);
  EXPECT_EQ(thrown.text, "boom");
  for (const auto& answer : {ok, bad, unwritable, thrown}) EXPECT_EQ(answer.replies, 1);
}

TEST(Dispatcher, ManyCallsRunAtOnceAndEachGetsItsOwnReply) {
  CommandHarness harness({{"echo", slow_echo}});
  std::vector<std::thread> callers;
  std::atomic<int> right{0};
  for (int i = 0; i < 32; ++i) {
    callers.emplace_back([&, i] {
      auto answer = harness.call("echo", Json{{"value", std::to_string(i)}});
      // Each caller expects its own number back, so a reply handed to the wrong call would not be
      // counted.
      if (answer.ok && answer.text == "\"" + std::to_string(i) + "\"") ++right;
    });
  }
  for (auto& caller : callers) caller.join();
  EXPECT_EQ(right, 32);
}

TEST(Dispatcher, CommandsWithoutArgumentsAcceptAnyPayload) {
  CommandHarness harness;
  ::setenv("XDG_DATA_HOME", "/tmp/pelbrook-dispatch", 1);
  for (Payload payload : {Payload(RawBytes{1, 2}), Payload(Json("text")), Payload(Json::array())}) {
    auto answer = harness.call("app_data_dir", payload);
    EXPECT_TRUE(answer.ok) << answer.text;
  }
  // The same kind of payload fails here, because open_path has an argument to read.
  auto raw = harness.call("open_path", RawBytes{1});
  EXPECT_FALSE(raw.ok);
  EXPECT_NE(raw.text.find("bytes payload"), std::string::npos);
}

}  // namespace
}  // namespace pelbrook
