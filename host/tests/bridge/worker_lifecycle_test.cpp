// Workers start on demand, one at a time, and every request waiting on a
// worker gets an answer: its reply, or the worker's exit message.
#include <sys/stat.h>

#include <fstream>
#include <set>

#include "bridge_fixture.hpp"
#include "platform/folders.hpp"

namespace pelbrook::testing {
namespace {

Json parsed(const Answer& answer) {
  EXPECT_TRUE(answer.ok) << answer.text;
  return answer.ok ? Json::parse(answer.text) : Json();
}

TEST_F(BridgeTest, ConcurrentFirstRequestsStartOneWorker) {
  std::vector<std::future<Answer>> answers;
  for (int i = 0; i < 8; ++i) answers.push_back(request_async("echo", {{"n", i}}));
  std::set<int> pids;
  std::set<std::uint64_t> ids;
  for (auto& answer : answers) {
    const Json echo = parsed(answer.get());
    pids.insert(echo["pid"].get<int>());
    ids.insert(echo["id"].get<std::uint64_t>());
  }
  EXPECT_EQ(pids.size(), 1u);
  EXPECT_EQ(ids, (std::set<std::uint64_t>{1, 2, 3, 4, 5, 6, 7, 8}));

  const Json diagnostics_reply = diagnostics();
  EXPECT_EQ(diagnostics_reply["mode"], "override");
  EXPECT_EQ(diagnostics_reply["command"], std::string("node ") + BRIDGE_FIXTURES_DIR "/scripted_worker.js");
  EXPECT_EQ(diagnostics_reply["cwd"], temp_dir().string());
  EXPECT_EQ(diagnostics_reply["last_error"], nullptr);
  EXPECT_EQ(read_file(log_dir() / "bridge.log"), "");  // created, and a start writes nothing
}

TEST_F(BridgeTest, TenRequestsInFlightEachGetTheirOwnReply) {
  ASSERT_TRUE(request("echo").ok);
  // The worker holds all ten and answers them newest first.
  std::vector<std::future<Answer>> answers;
  for (int i = 0; i < 10; ++i)
    answers.push_back(request_async("gather", {{"count", 10}, {"tag", "tag-" + std::to_string(i)}}));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(parsed(answers[i].get()), "tag-" + std::to_string(i));
}

TEST_F(BridgeTest, AWorkerThatDiesFailsEveryWaitingRequestAndTheNextRequestStartsANewOne) {
  const struct {
    Json exit;
    std::string message;
  } deaths[] = {
      {{{"code", 3}, {"stderr", {"loading", "TypeError: boom", "    at main (/w/desktop-bridge.js:1:2)"}}},
       "bridge exited (code 3: TypeError: boom); the next request restarts it"},
      {{{"signal", "SIGKILL"}}, "bridge exited (code 137); the next request restarts it"},
  };
  std::size_t closed = 0;
  std::size_t waits = 0;
  for (const auto& death : deaths) {
    const Json before = parsed(request("echo"));
    EXPECT_EQ(before["id"], 1);  // every worker counts from 1
    auto waiting = request_async("wait");
    wait_for_event_count("waiting", ++waits);
    EXPECT_EQ(request("exit", death.exit).text, death.message);
    const Answer waited = waiting.get();
    EXPECT_FALSE(waited.ok);
    EXPECT_EQ(waited.text, death.message);

    wait_for_note("[bridge] stdout closed", ++closed);
    EXPECT_EQ(diagnostics()["last_error"], death.message);
    EXPECT_EQ(file_lines(log_dir() / "bridge.log").back(), "[host] " + death.message);
    const Json after = parsed(request("echo"));
    EXPECT_EQ(after["id"], 1);
    EXPECT_NE(after["pid"], before["pid"]);
    ASSERT_TRUE(call("shutdown_bridge").ok);
    wait_for_note("[bridge] stdout closed", ++closed);
  }
}

TEST_F(BridgeTest, ShutdownLeavesWaitingRequestsToTheExitPathWhichSparesANewerWorker) {
  const fs::path fifo = root_ / "release";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Json old_worker = parsed(request("echo"));
  ASSERT_TRUE(request("hold_stdout", {{"fifo", fifo.string()}}).ok);  // its output outlives it
  auto waiting = request_async("wait");
  wait_for_event("waiting");

  EXPECT_EQ(call("shutdown_bridge").text, "null");
  // Killed, but its output is still open: its exit path has not run yet, and
  // the shutdown itself answered nobody.
  EXPECT_EQ(waiting.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  const Json new_worker = parsed(request("echo"));
  EXPECT_NE(new_worker["pid"], old_worker["pid"]);
  EXPECT_EQ(new_worker["id"], 1);

  std::ofstream(fifo).close();  // the holder leaves; the old output ends
  EXPECT_EQ(waiting.get().text, "bridge exited; the next request restarts it");
  wait_for_note("[bridge] stdout closed");
  const Json still = parsed(request("echo"));
  EXPECT_EQ(still["pid"], new_worker["pid"]);
  EXPECT_EQ(still["id"], 2);
}

TEST_F(BridgeTest, ShutdownWithoutAWorkerAndTwoAtOnce) {
  const Json before = diagnostics();
  EXPECT_EQ(call("shutdown_bridge").text, "null");
  EXPECT_EQ(diagnostics(), before);

  const Json first = parsed(request("echo"));
  auto one = std::async(std::launch::async, [this] { return call("shutdown_bridge"); });
  auto two = std::async(std::launch::async, [this] { return call("shutdown_bridge"); });
  EXPECT_EQ(one.get().text, "null");
  EXPECT_EQ(two.get().text, "null");
  const Json second = parsed(request("echo"));
  EXPECT_NE(second["pid"], first["pid"]);
  EXPECT_EQ(second["id"], 1);
}

TEST_F(BridgeTest, ShutdownStopsWhatTheWorkerRunsUnderIt) {
  ::setenv("PELBROOK_BRIDGE_CMD", "sh " BRIDGE_FIXTURES_DIR "/wrapped_worker.sh", 1);
  ASSERT_TRUE(request("stay_after_input_ends").ok);  // closing its input alone would not end it
  auto waiting = request_async("wait");
  wait_for_event("waiting");
  EXPECT_EQ(call("shutdown_bridge").text, "null");
  ASSERT_EQ(waiting.wait_for(kEventDeadline), std::future_status::ready) << "the wrapped worker outlived the shutdown";
  EXPECT_EQ(waiting.get().text, "bridge exited; the next request restarts it");
}

TEST_F(BridgeTest, AWorkerThatClosesItsOutputButLingersIsKilledAfterTheWait) {
  // The worker exits by itself (code 0) only once its input ends, which the
  // host closes after the wait: so the message carries no code.
  EXPECT_EQ(request("close_stdout").text, "bridge exited; the next request restarts it");
}

}  // namespace
}  // namespace pelbrook::testing
