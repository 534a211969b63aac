// What a worker writes reaches the right place: replies their requests,
// events and stderr lines the page, stderr lines and the exit the log; bad
// lines are reported and skipped.
#include <fstream>

#include "bridge/line_reader.hpp"
#include "bridge/log_text.hpp"
#include "bridge_fixture.hpp"
#include "util/concat.hpp"

namespace pelbrook::testing {
namespace {

// Keeps the order in which the events arrived, which the callers compare as well.
std::vector<Json> payloads_of(const std::vector<PageEvent>& events, const std::string& name) {
  std::vector<Json> payloads;
  for (const PageEvent& event : events) {
    if (event.name == name) payloads.push_back(event.payload);
  }
  return payloads;
}

TEST_F(BridgeTest, StderrLinesReachTheLogTheTailAndThePage) {
  const Json exit = {{"code", 1}, {"stderr", {"first line", ""}}, {"stderr_hex", {"62616420ff0a"}}};
  const std::string message = "bridge exited (code 1: bad \uFFFD); the next request restarts it";
  EXPECT_EQ(request("exit", exit).text, message);
  // There is no wait before these checks: they rely on the stderr lines having been delivered
  // before the exit message answers the request.
  EXPECT_EQ(payloads_of(events_.items(), "bridge_log"), (std::vector<Json>{"first line", "", "bad \uFFFD"}));
  EXPECT_EQ(file_lines(log_dir() / "bridge.log"),
            (std::vector<std::string>{"first line", "", "bad \uFFFD", "[host] " + message}));
}

TEST_F(BridgeTest, StderrLinesLoseSecretsAndControlCharactersOnTheirWayOut) {
  // The length 22 is given because the text contains a NUL, where a plain C string would end.
  const Json lines = {"Authorization: Bearer eyJhbGciOi.J9x-y_z", "login password=hunter2; api_key : k-123, ok",
                      std::string("nul\0 esc\x1b[2J bell\x07\ttab", 22)};
  // The separator before a hidden value is rewritten, so "api_key : k-123" becomes
  // "api_key=[REDACTED]", and the ";" or "," after the value stays. Of the control characters only
  // the tab survives; of an escape sequence just the ESC is replaced, which leaves "[2J" as text.
  const std::vector<std::string> safe = {"Authorization: Bearer [REDACTED]",
                                         "login password=[REDACTED]; api_key=[REDACTED], ok",
                                         "nul\uFFFD esc\uFFFD[2J bell\uFFFD\ttab"};
  EXPECT_EQ(request("log", {{"stderr", lines}}).text, "\"logged\"");
  // The reply comes by stdout and the lines by stderr, so the reply may arrive first.
  wait_for_page_logs(3);  // each line is logged before the page has it
  EXPECT_EQ(file_lines(log_dir() / "bridge.log"), safe);
  EXPECT_EQ(payloads_of(events_.items(), "bridge_log"), std::vector<Json>(safe.begin(), safe.end()));
}

TEST_F(BridgeTest, OverlongLinesAreCutNotHeldWhole) {
  // Longer than the reader's bound on both streams: the stderr line reaches
  // the log and the page cut short, the stdout line is no frame, and the
  // request is still answered by the line after it.
  const std::size_t bytes = kMaxLineBytes + 1024 * 1024;
  EXPECT_EQ(request("long_lines", {{"bytes", bytes}}).text, "\"after\"");
  wait_for_note(
      concat("[bridge] a stdout line longer than ", kMaxLineBytes, " bytes was cut there; the rest of it is dropped"));
  wait_for_page_logs(1);
  // The log gets two lines, the notice about the cut and then the cut line, while the page gets
  // only the second.
  const auto logged = file_lines(log_dir() / "bridge.log");
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0], concat("[bridge] a stderr line longer than ", kMaxLineBytes,
                              " bytes was cut there; the rest of it is dropped"));
  EXPECT_TRUE(logged[1].starts_with("Authorization: Bearer [REDACTED] eeee"));
  // The ellipsis takes three bytes in UTF-8 and is added on top of the bound.
  EXPECT_EQ(logged[1].size(), kMaxLoggedLineBytes + 3);  // and "…"
  const auto page = payloads_of(events_.items(), "bridge_log");
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0], logged[1]);
}

TEST_F(BridgeTest, LongAnswersArriveWholeAndOverlongOnesFailTheirRequest) {
  const std::size_t long_answer = 50'000'000;
  const Answer whole = request("long_reply", {{"bytes", long_answer}});
  EXPECT_TRUE(whole.ok);
  // The two extra bytes are the quotes around the JSON string.
  EXPECT_EQ(whole.text.size(), long_answer + 2);

  // The text alone fills the bound, so the frame around it pushes the line over.
  const Answer overlong = request("long_reply", {{"bytes", kMaxLineBytes}});
  EXPECT_FALSE(overlong.ok);
  EXPECT_EQ(overlong.text, concat("the worker's answer was longer than ", kMaxLineBytes, " bytes and was dropped"));
  wait_for_note(
      concat("[bridge] a stdout line longer than ", kMaxLineBytes, " bytes was cut there; the rest of it is dropped"));
  EXPECT_EQ(request("echo", 1).ok, true);  // the next answer is read as ever
}

// Once 8 events are outstanding, nothing more may reach the page until some are taken. The test
// first shows the flow standing still, then drains the backlog from a second thread and checks
// that all 5000 events came through in order.
TEST_F(BridgeTest, AFloodWaitsForThePageAndLosesNothing) {
  // A page that takes nothing until released: the reader stops at the bound,
  // so the worker blocks on its pipe and the request stays unanswered.
  auto backlog = std::make_shared<EventBacklog>(8, 1 << 30);
  // Both hooks are set before the first request, and so before a worker starts to produce events.
  harness_->app().backlog = backlog;
  harness_->app().emit = [this, backlog](std::string_view name, const WireJson& payload) {
    events_.add({std::string(name), payload.parsed()});
    // Each event is booked with 1, so the draining thread below can hand back the same number for
    // both arguments of taken.
    backlog->sent(1);
  };
  const int count = 5000;  // far more than the pipe holds
  auto answer = request_async("events", {{"count", count}, {"run", 1}});
  wait_for_event_count("tick", 8);
  // An answer within these 300 ms would mean that the worker got past the full backlog.
  EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  EXPECT_EQ(events_.items().size(), 8u);

  std::atomic<bool> stop{false};
  // It must go on draining until the answer is there, because the backlog fills up again after
  // each release.
  std::thread page([&] {
    while (!stop) {
      if (const std::size_t waiting = backlog->events()) backlog->taken(waiting, waiting);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  EXPECT_EQ(answer.get().text, std::to_string(count));
  // Stopped only after the answer arrived, then joined before the locals it refers to go away.
  stop = true;
  page.join();
  const auto events = payloads_of(events_.items(), "bridge_event");
  ASSERT_EQ(events.size(), static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) ASSERT_EQ(events[n]["data"]["n"], n);
}

TEST_F(BridgeTest, FramesReachTheirRequestOrThePageAndBadLinesAreSkipped) {
  // The responses with the ids 99, "1" and 1.0 are well-formed frames that match no waiting
  // request, so they vanish without a note. Only the two unparsable lines and the response without
  // a result are reported.
  const Json lines = {
      "garbage",
      "",
      R"({"kind":"response","id":99,"result":"nobody waits for 99"})",
      R"({"kind":"response","id":"1","result":"a text names no request"})",
      R"({"kind":"response","id":1.0,"result":"nor does a float"})",
      R"({"kind":"response","id":1})",
      R"({"kind":"event","id":"run-7","event":"step","data":{"b":1,"a":2}})",
  };
  // Because this request has the id 1, a loose match of "1" or 1.0 would answer it with the wrong
  // text instead of "done".
  const Answer raw = request("raw", {{"lines", lines}});  // request 1
  EXPECT_TRUE(raw.ok);
  EXPECT_EQ(raw.text, "\"done\"");
  EXPECT_EQ(notes_.items(),
            (std::vector<std::string>{
                "[bridge] unparsed line: garbage (syntax error while parsing value - invalid literal; last read: 'g' "
                "at line 1 column 1)",
                "[bridge] unparsed line:  (syntax error while parsing value - unexpected end of input; expected '[', "
                "'{', or a literal at line 1 column 0)",
                "[bridge] unparsed line: {\"kind\":\"response\",\"id\":1} (missing field `result` in struct variant "
                "Frame::Response)",
            }));
  EXPECT_EQ(payloads_of(events_.items(), "bridge_event"),
            (std::vector<Json>{{{"request_id", "run-7"}, {"event", "step"}, {"data", {{"a", 2}, {"b", 1}}}}}));

  EXPECT_EQ(request("events", {{"count", 3}, {"run", 42}}).text, "3");
  const auto events = payloads_of(events_.items(), "bridge_event");
  // One event is left from the raw lines and three are new, hence the n + 1 below.
  ASSERT_EQ(events.size(), 4u);
  for (int n = 0; n < 3; ++n)
    EXPECT_EQ(events[n + 1], (Json{{"request_id", 42}, {"event", "tick"}, {"data", {{"n", n}}}}));

  const Answer failed = request("fail", {{"message", "it broke"}});
  EXPECT_FALSE(failed.ok);
  // An error message arrives as plain text, whereas results are JSON and keep their quotes.
  EXPECT_EQ(failed.text, "it broke");
  EXPECT_EQ(request("nope").text, "unknown method nope");

  // A last line without its line feed still counts.
  EXPECT_EQ(request("reply_then_exit").text, "\"last words\"");
}

// The limit is 5 * 1024 * 1024 = 5'242'880 bytes: a log of exactly that size is moved aside, and
// one a byte smaller is appended to.
TEST_F(BridgeTest, TheLogRotatesAtAWorkerStartFrom5MiB) {
  const fs::path current = log_dir() / "bridge.log";
  const fs::path previous = log_dir() / "bridge.previous.log";
  const struct {
    std::uintmax_t size;
    bool previous_exists;
    bool rotates;
  } cases[] = {{5'242'880, true, true}, {5'242'880, false, true}, {5'242'879, true, false}};
  // Events and notes pile up over all the cases, so the waits need a running count rather than 1
  // each time.
  std::size_t started = 0;
  for (const auto& c : cases) {
    fs::create_directories(log_dir());
    fs::remove(previous);
    if (c.previous_exists) std::ofstream(previous) << "older\n";
    std::ofstream(current, std::ios::trunc) << std::string(c.size, 'x');

    ASSERT_TRUE(request("log", {{"stderr", {"new worker"}}}).ok);
    ASSERT_TRUE(events_.wait_for_count([](const PageEvent& event) { return event.payload == "new worker"; },
                                       ++started));  // the line is in the log
    if (c.rotates) {
      // An equal size shows that the old log replaced the "older" file instead of being added to
      // it.
      EXPECT_EQ(fs::file_size(previous), c.size);
      EXPECT_EQ(read_file(current), "new worker\n");
    } else {
      EXPECT_EQ(read_file(previous), "older\n");
      // The 11 bytes are "new worker" and its line feed.
      EXPECT_EQ(fs::file_size(current), c.size + 11);
    }
    ASSERT_TRUE(call("shutdown_bridge").ok);
    wait_for_note("[bridge] stdout closed", started);  // its exit line is written before the next start
  }
}

TEST_F(BridgeTest, AWorkerWithoutALogStillWorks) {
  // No folder can be created beneath a plain file, so the log has nowhere to go.
  std::ofstream(root_ / "not-a-folder") << "x";
  ::setenv("XDG_STATE_HOME", (root_ / "not-a-folder").c_str(), 1);
  EXPECT_EQ(request("log", {{"stderr", {"unlogged"}}}).text, "\"logged\"");
  // The line still reaches the page although it could not be logged.
  ASSERT_TRUE(events_.wait_for([](const PageEvent& event) { return event.payload == "unlogged"; }));
}

}  // namespace
}  // namespace pelbrook::testing
