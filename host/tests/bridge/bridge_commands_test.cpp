// The three commands as the page calls them: arguments, failures to start a
// worker and what diagnostics report.
#include <atomic>
#include <fstream>

#include "bridge/launch_inputs.hpp"
#include "bridge_fixture.hpp"
#include "util/concat.hpp"

namespace pelbrook::testing {
namespace {

// The ull suffix keeps the arithmetic in 64 bits; 8 * kGiB is 8589934592, too large for 32.
constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;

TEST_F(BridgeTest, ArgumentsAreReadBeforeAnyWorkerStarts) {
  const std::pair<Payload, std::string> rejected[] = {
      {Json::object(),
       "invalid args `method` for command `bridge_request`: command bridge_request missing required key method"},
      {Json{{"method", 5}},
       "invalid args `method` for command `bridge_request`: invalid type: integer `5`, expected a string"},
      {RawBytes{1, 2},
       "invalid args `method` for command `bridge_request`: command bridge_request expected a value for key method "
       "but the IPC call used a bytes payload"},
  };
  for (const auto& [payload, text] : rejected) {
    const Answer answer = harness_->call("bridge_request", payload);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.text, text);
  }
  // Even a start that fails writes bridge.log, so a missing folder shows that none was tried.
  EXPECT_FALSE(fs::exists(log_dir()));  // no start was attempted

  // A second harness without the fixture's BridgeHandle, so the command finds no state to work on.
  CommandHarness unmanaged;
  EXPECT_EQ(unmanaged.call("bridge_request", Json{{"method", "echo"}}).text,
            "state not managed for field `handle` on command `bridge_request`. You must call `.manage()` before using "
            "this command");
}

TEST_F(BridgeTest, ParamsReachTheWorkerAsParsedValues) {
  // The expected ids count up because one worker serves all the requests, so the order of the rows
  // matters. Params left out and params given as null both reach the worker as null, and nested
  // objects arrive with their keys sorted.
  const std::pair<Json, std::string> cases[] = {
      {Json{{"method", "echo"}}, R"({"id":1,"method":"echo","params":null})"},
      {Json{{"method", "echo"}, {"params", nullptr}}, R"({"id":2,"method":"echo","params":null})"},
      {Json::parse(R"({"method":"echo","params":{"z":1,"a":{"d":[1,2.5],"c":null}}})"),
       R"({"id":3,"method":"echo","params":{"a":{"c":null,"d":[1,2.5]},"z":1}})"},
  };
  for (const auto& [payload, line] : cases) {
    const Answer answer = call("bridge_request", payload);
    ASSERT_TRUE(answer.ok) << answer.text;
    // The worker's echo carries the request line exactly as it received it, under "line".
    EXPECT_EQ(Json::parse(answer.text)["line"], line);
  }
  // This request uses up id 4, which is why the echo below starts with id 5.
  EXPECT_EQ(request("").text, "unknown method ");  // an empty method is passed on as it is
  // The worker's result comes back re-written: keys in order, compact.
  EXPECT_EQ(request("echo", Json::parse(R"({"b":1,"a":2})")).text.substr(0, 8), R"({"id":5,)");
}

// A reply that names no launch: the mode, whether one resolves now, the error.
Json unlaunched(const std::string& mode, bool resolves, const std::string& error) {
  // Both flags share one value because install_bundled puts both files in place together, and
  // before it neither exists.
  return {{"mode", mode},       {"command", ""}, {"cwd", ""}, {"node_exists", resolves}, {"bridge_exists", resolves},
          {"last_error", error}};
}

// A fixture in which no way to launch a worker resolves: no override command, no source checkout
// and an empty bundle. A test that wants the bundled launch to resolve calls install_bundled
// first.
class NoWorkerInstalled : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    handle_->launch_inputs = [this](const AppHandle& app) {
      LaunchInputs inputs = system_launch_inputs(app);
      // The base SetUp has already set PELBROOK_BRIDGE_CMD, and that override would otherwise be
      // used.
      inputs.override_command.reset();
      inputs.executable_dir = root_ / "bin";
      inputs.resource_dir = root_ / "res";
      inputs.host_source_dir = (root_ / "no-checkout").string();
      // A fixed memory size keeps the --max-old-space-size=4096 expected below the same on every
      // machine.
      inputs.total_memory = 8 * kGiB;
      return inputs;
    };
  }
  // Empty files are enough, since the tests that call this only ask for diagnostics afterwards and
  // never start the bundle.
  void install_bundled() {
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "res" / "worker-runtime" / "worker" / "dist");
    std::ofstream(root_ / "bin" / "node") << "";
    std::ofstream(root_ / "res" / "worker-runtime" / "worker" / "dist" / "desktop-bridge.js") << "";
  }
};

TEST_F(NoWorkerInstalled, EveryRequestFailsLogsAndRecordsTheResolutionError) {
  const std::string error(kNoWorkerAvailable);
  // Before any request there is no start to report, so the mode is empty, and the error comes from
  // resolving on the spot.
  EXPECT_EQ(diagnostics(), unlaunched("", false, error));
  // Each request tries to resolve again and logs its own failure, hence two equal lines in the
  // log.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(request("echo").text, error);
  EXPECT_EQ(file_lines(log_dir() / "bridge.log"),
            std::vector<std::string>(2, "[host] bridge resolution failed: " + error));
  // The failed start is now on record, which turns the mode from empty to "none".
  EXPECT_EQ(diagnostics(), unlaunched("none", false, error));

  // Installing the runtime shows in the flags; the record keeps the failed start.
  install_bundled();
  EXPECT_EQ(diagnostics(), unlaunched("none", true, error));
}

TEST_F(NoWorkerInstalled, DiagnosticsBeforeAnyRequestDescribeTheBundledLaunch) {
  install_bundled();
  // The fixture points XDG_DATA_HOME at root_/data, so the worker's working folder lies inside the
  // test's own root.
  const fs::path data = root_ / "data" / "com.pelbrook.desktop";
  EXPECT_EQ(diagnostics(),
            (Json{{"mode", "bundled"},
                  {"command", (root_ / "bin" / "node").string() + " --max-old-space-size=4096 " +
                                  (root_ / "res" / "worker-runtime" / "worker/dist/desktop-bridge.js").string()},
                  {"cwd", data.string()},
                  {"node_exists", true},
                  {"bridge_exists", true},
                  {"last_error", nullptr}}));
  // No request was made, yet the working folder named in the answer already exists.
  EXPECT_TRUE(fs::is_directory(data));
}

TEST_F(BridgeTest, ASpawnFailureNamesTheProgram) {
  ::setenv("PELBROOK_BRIDGE_CMD", "/nonexistent/a\\b/worker --flag", 1);
  // The message quotes the program and doubles its backslash, and leaves out the --flag argument.
  // The command in the diagnostics below is the plain text with a single backslash.
  const std::string error =
      R"(failed to spawn bridge ("/nonexistent/a\\b/worker"): No such file or directory (os error 2))";
  EXPECT_EQ(request("echo").text, error);
  EXPECT_EQ(file_lines(log_dir() / "bridge.log"), std::vector<std::string>{"[host] " + error});
  const Json reply = diagnostics();
  // The spawn failed, but the override did resolve, so the mode names it and not "none".
  EXPECT_EQ(reply["mode"], "override");
  EXPECT_EQ(reply["command"], "/nonexistent/a\\b/worker --flag");
  EXPECT_EQ(reply["last_error"], error);
}

// /bin/true exists, so the folder is the one thing missing. Both faults give os error 2, and the
// message has to say which of them it was.
TEST_F(BridgeTest, AWorkingFolderThatCannotBeEnteredIsNotReportedAsAMissingProgram) {
  ::setenv("PELBROOK_BRIDGE_CMD", "/bin/true", 1);
  const fs::path gone = fs::temp_directory_path() / "pelbrook-no-such-folder";
  handle_->launch_inputs = [&](const AppHandle& app) {
    LaunchInputs inputs = system_launch_inputs(app);
    inputs.temp_dir = gone;  // the override's working folder
    return inputs;
  };
  EXPECT_EQ(request("echo").text, concat(R"(failed to spawn bridge ("/bin/true"): cannot enter its working folder ")",
                                         gone.string(), R"(": No such file or directory (os error 2))"));
}

TEST_F(BridgeTest, DiagnosticsAnswerWhileAStartHoldsTheWorkerSlot) {
  std::promise<void> entered;
  std::promise<void> release;
  // The launch_inputs function outlives a single call, so it waits on a shared future, which can
  // be waited on repeatedly.
  auto released = release.get_future().share();
  std::atomic<int> resolutions{0};
  handle_->launch_inputs = [&](const AppHandle& app) {
    // Only the first resolution blocks. The diagnostics call resolves too, on its own, and must
    // pass straight through or the test would deadlock.
    if (resolutions++ == 0) {  // the start, which holds the worker-slot lock meanwhile
      entered.set_value();
      released.wait();
    }
    return system_launch_inputs(app);
  };
  auto started = request_async("echo");
  // Waiting here makes sure that the start is the first resolution and is already blocked when
  // diagnostics are asked for.
  entered.get_future().wait();
  // `release` is set only after this answer, so diagnostics that waited for the worker slot would
  // hang here.
  EXPECT_EQ(diagnostics()["mode"], "override");
  release.set_value();
  EXPECT_TRUE(started.get().ok);
}

}  // namespace
}  // namespace pelbrook::testing
