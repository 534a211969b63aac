// What a worker writes reaches the right place: replies their requests,
// events and stderr lines the page, stderr lines and the exit the log; bad
// lines are reported and skipped.
#include <fstream>

#include "bridge_fixture.hpp"

namespace pelbrook::testing {
namespace {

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
  EXPECT_EQ(payloads_of(events_.items(), "bridge_log"), (std::vector<Json>{"first line", "", "bad \uFFFD"}));
  EXPECT_EQ(file_lines(log_dir() / "bridge.log"),
            (std::vector<std::string>{"first line", "", "bad \uFFFD", "[host] " + message}));
}

TEST_F(BridgeTest, FramesReachTheirRequestOrThePageAndBadLinesAreSkipped) {
  const Json lines = {
      "garbage",
      "",
      R"({"kind":"response","id":99,"result":"nobody waits for 99"})",
      R"({"kind":"response","id":"1","result":"a text names no request"})",
      R"({"kind":"response","id":1.0,"result":"nor does a float"})",
      R"({"kind":"response","id":1})",
      R"({"kind":"event","id":"run-7","event":"step","data":{"b":1,"a":2}})",
  };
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
  ASSERT_EQ(events.size(), 4u);
  for (int n = 0; n < 3; ++n)
    EXPECT_EQ(events[n + 1], (Json{{"request_id", 42}, {"event", "tick"}, {"data", {{"n", n}}}}));

  const Answer failed = request("fail", {{"message", "it broke"}});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.text, "it broke");
  EXPECT_EQ(request("nope").text, "unknown method nope");

  // A last line without its line feed still counts.
  EXPECT_EQ(request("reply_then_exit").text, "\"last words\"");
}

TEST_F(BridgeTest, TheLogRotatesAtAWorkerStartFrom5MiB) {
  const fs::path current = log_dir() / "bridge.log";
  const fs::path previous = log_dir() / "bridge.previous.log";
  const struct {
    std::uintmax_t size;
    bool previous_exists;
    bool rotates;
  } cases[] = {{5'242'880, true, true}, {5'242'880, false, true}, {5'242'879, true, false}};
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
      EXPECT_EQ(fs::file_size(previous), c.size);
      EXPECT_EQ(read_file(current), "new worker\n");
    } else {
      EXPECT_EQ(read_file(previous), "older\n");
      EXPECT_EQ(fs::file_size(current), c.size + 11);
    }
    ASSERT_TRUE(call("shutdown_bridge").ok);
    wait_for_note("[bridge] stdout closed", started);  // its exit line is written before the next start
  }
}

TEST_F(BridgeTest, AWorkerWithoutALogStillWorks) {
  std::ofstream(root_ / "not-a-folder") << "x";
  ::setenv("XDG_STATE_HOME", (root_ / "not-a-folder").c_str(), 1);
  EXPECT_EQ(request("log", {{"stderr", {"unlogged"}}}).text, "\"logged\"");
  ASSERT_TRUE(events_.wait_for([](const PageEvent& event) { return event.payload == "unlogged"; }));
}

}  // namespace
}  // namespace pelbrook::testing
