/*
 * Pins down how a set of launch inputs becomes a worker command, and checks the heap argument, the
 * worker's environment and the diagnostics reply that go with it. The resolution tests share a
 * fixture that builds a temporary folder tree, plants the files of a bundled install, of a source
 * checkout or of both, and compares the outcome as one line of text. Together they fix the order
 * of choice: a usable override, then the bundled runtime, then the checkout, then an error. A data
 * folder that can't be made is the exception, as it ends the search at once.
 */
#include "bridge/launch_spec.hpp"

#include <gtest/gtest.h>
#include <fstream>

#include "bridge/bridge_diagnostics.hpp"
#include "bridge_fixture.hpp"

namespace pelbrook {
namespace {

namespace fs = std::filesystem;

// The ull suffix makes the product 64 bits wide, which sizes such as 256 * kGiB need.
constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;

// One line per launch, so that a table can say what it expects.
std::string describe(const std::expected<WorkerLaunchSpec, std::string>& spec) {
  // Failures become text too, so one string comparison covers both outcomes.
  if (!spec) return "error: " + spec.error();
  // The bar after the command has no space before it because the command text puts one after the
  // program itself: a bare "worker" gives "worker | ", while "node worker.js" gives "node
  // worker.js| ".
  std::string text =
      std::string(mode_text(spec->mode)) + " | " + launch_command_text(*spec) + "| " + spec->cwd.string() + " |";
  // Variables are listed in the order the spec holds them, so the expected strings fix that order
  // as well.
  for (const EnvPair& pair : spec->envs) text += " " + pair.name + "=" + pair.value;
  return text;
}

// The folders have to come first, since an ofstream creates a file but not its parents.
void touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

// Each test starts with no override, no installed files and 8 GiB of memory, then changes only the
// inputs it is about.
class LaunchResolution : public ::testing::Test {
 protected:
  // The data folder and the checkout are named here but not created: the first is left for the
  // resolution to make, the second for install_checkout.
  void SetUp() override {
    root_ = testing::make_temp_root("pelbrook-launch");
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "res");
    inputs_.path = "/usr/bin:/bin";
    inputs_.executable_dir = root_ / "bin";
    inputs_.resource_dir = root_ / "res";
    inputs_.data_dir = root_ / "data" / "com.pelbrook.desktop";
    inputs_.total_memory = 8 * kGiB;
    inputs_.host_source_dir = (root_ / "checkout" / "host" / "src").string();
    inputs_.temp_dir = "/tmp/t";
  }
  void TearDown() override { fs::remove_all(root_); }

  // Both files are needed for a bundled launch: the runtime beside the executable and the script
  // under the resource folder.
  void install_bundled() {
    touch(root_ / "bin" / "node");
    touch(root_ / "res" / "worker-runtime" / "worker" / "dist" / "desktop-bridge.js");
  }
  // The source folder must really exist, because the worker is reached through
  // host/src/../../worker and the system walks every part of such a path.
  void install_checkout() {
    fs::create_directories(inputs_.host_source_dir);
    touch(root_ / "checkout" / "worker" / "src" / "desktop-bridge.ts");
  }
  std::string resolve() { return describe(resolve_worker_launch(inputs_)); }

  fs::path root_;
  LaunchInputs inputs_;
};

// Both installs are present, so an override that was ignored would show up as "bundled" or
// "dev-repo". In the first case the run of tab, line feed and no-break space counts as separators,
// which leaves three words: node, worker.js and --flag.
TEST_F(LaunchResolution, OverrideWinsAndSplitsAtAnyWhiteSpace) {
  install_bundled();
  install_checkout();
  const std::pair<std::string, std::string> cases[] = {
      {"  node \t worker.js\n\u00A0--flag  ", "override | node worker.js --flag| /tmp/t | BRIDGE_MODE=1"},
      {"worker", "override | worker | /tmp/t | BRIDGE_MODE=1"},
  };
  for (const auto& [value, expected] : cases) {
    inputs_.override_command = value;
    EXPECT_EQ(resolve(), expected) << value;
  }
}

// Nothing is installed here, so an override that counts as unset leaves no candidate and ends in
// the general error. The blanks include the ideographic space U+3000, and the byte FF can't occur
// in UTF-8.
TEST_F(LaunchResolution, BlankOrUnreadableOverrideCountsAsUnset) {
  for (const std::string& value : {std::string(), std::string(" \t\r\n\u3000"), std::string("node \xff.js")}) {
    inputs_.override_command = value;
    EXPECT_EQ(resolve(), std::string("error: ") + std::string(kNoWorkerAvailable)) << value;
  }
}

TEST_F(LaunchResolution, BundledRuntimeBesideTheExecutable) {
  install_bundled();
  install_checkout();
  const std::string node = (root_ / "bin" / "node").string();
  const std::string script = (root_ / "res" / "worker-runtime" / "worker/dist/desktop-bridge.js").string();
  const std::string data = (root_ / "data" / "com.pelbrook.desktop").string();
  // Half of the fixture's 8 GiB gives the 4096 in the heap argument, and the executable's folder
  // goes in front of the inherited PATH.
  EXPECT_EQ(resolve(), "bundled | " + node + " --max-old-space-size=4096 " + script + "| " + data +
                           " | BRIDGE_MODE=1 NODE_ENV=production PATH=" + (root_ / "bin").string() +
                           ":/usr/bin:/bin CHROME_CHANNEL=chrome");
  // The fixture never made this folder, so resolving the launch did.
  EXPECT_TRUE(fs::is_directory(data));

  // The host's own CHROME_CHANNEL, even empty, is inherited rather than set;
  // without a usable PATH the worker's is the executable's folder alone.
  inputs_.chrome_channel_defined = true;
  // One byte under 4 GiB drops the heap argument altogether, so the script follows the runtime
  // directly.
  inputs_.total_memory = 4 * kGiB - 1;
  for (const std::optional<std::string>& path : {std::optional<std::string>(), std::optional<std::string>("")}) {
    inputs_.path = path;
    EXPECT_EQ(resolve(), "bundled | " + node + " " + script + "| " + data +
                             " | BRIDGE_MODE=1 NODE_ENV=production PATH=" + (root_ / "bin").string());
  }
}

TEST_F(LaunchResolution, IncompleteInstallFallsThroughToTheCheckout) {
  touch(root_ / "bin" / "node");  // the worker script is missing
  EXPECT_EQ(resolve(), std::string("error: ") + std::string(kNoWorkerAvailable));
  install_checkout();
  // The path is expected as it was joined, with its ".." parts still in it.
  const std::string worker = inputs_.host_source_dir + "/../../worker";
  EXPECT_EQ(resolve(),
            "dev-repo | npx tsx --no-cache " + worker + "/src/desktop-bridge.ts| " + worker + " | BRIDGE_MODE=1");
  fs::remove(root_ / "bin" / "node");
  // The script is now there as well, so only the kind of "node" can rule the bundled runtime out.
  fs::create_directories(root_ / "bin" / "node");  // a folder named node is no runtime
  touch(root_ / "res" / "worker-runtime" / "worker" / "dist" / "desktop-bridge.js");
  EXPECT_EQ(resolve().substr(0, 8), "dev-repo");
}

TEST_F(LaunchResolution, DataFolderFailuresEndTheResolution) {
  install_bundled();
  install_checkout();  // would apply, but a failing data folder does not fall through
  inputs_.data_dir = std::unexpected(std::string("unknown path"));
  EXPECT_EQ(resolve(), "error: app data dir: unknown path");
  // A plain file stands where a parent folder is needed, so creating the data folder fails with
  // error 20, the "Not a directory" code on Linux.
  touch(root_ / "blocker");
  inputs_.data_dir = root_ / "blocker" / "data";
  EXPECT_EQ(resolve(),
            "error: create app data dir " + (root_ / "blocker" / "data").string() + ": Not a directory (os error 20)");
}

// The division rounds down: one byte under 12 GiB is just short of 6144 MiB when halved, so it
// gives 6143. Unknown memory and anything below 4 GiB give no argument.
TEST(HeapArgument, HalfTheMemoryInMibFrom4GibCappedAt6144) {
  const std::pair<std::optional<std::uint64_t>, std::optional<std::string>> cases[] = {
      {std::nullopt, std::nullopt},
      {4 * kGiB - 1, std::nullopt},
      {4 * kGiB, "--max-old-space-size=2048"},
      {6 * kGiB, "--max-old-space-size=3072"},
      {12 * kGiB - 1, "--max-old-space-size=6143"},
      {12 * kGiB, "--max-old-space-size=6144"},
      {256 * kGiB, "--max-old-space-size=6144"},
  };
  for (const auto& [memory, expected] : cases) EXPECT_EQ(heap_argument(memory), expected);
}

// Names are compared with their case, so "path" survives an added PATH. The replaced variable
// leaves its old place, and the additions follow the inherited ones in their own order. The null
// pointer ends the inherited list.
TEST(WorkerEnvironment, AdditionsReplaceInheritedVariablesOfTheSameName) {
  const char* inherited[] = {"A=1", "PATH=/x", "path=/lower", "EMPTY=", nullptr};
  EXPECT_EQ(worker_environment(inherited, {{"PATH", "/y"}, {"C", "3"}}),
            (std::vector<std::string>{"A=1", "path=/lower", "EMPTY=", "PATH=/y", "C=3"}));
}

// An untouched record takes all its fields from the resolution. After a stored failure the mode,
// command, folder and error come from the record, while the two exists flags still follow the
// fresh resolution.
TEST(Diagnostics, ReplyMergesTheStoredRecordWithAFreshResolution) {
  WorkerLaunchSpec spec;
  spec.program = "node";
  spec.cwd = "/tmp";
  spec.mode = WorkerMode::override_command;
  const std::expected<WorkerLaunchSpec, std::string> resolved = spec;
  const std::expected<WorkerLaunchSpec, std::string> unresolved = std::unexpected(std::string("no worker"));

  BridgeDiagnostics fresh;
  EXPECT_EQ(
      diagnostics_json(diagnostics_reply(fresh, resolved)).text,
      R"({"mode":"override","command":"node ","cwd":"/tmp","node_exists":true,"bridge_exists":true,"last_error":null})");
  EXPECT_EQ(diagnostics_json(diagnostics_reply(fresh, unresolved)).text,
            R"({"mode":"","command":"","cwd":"","node_exists":false,"bridge_exists":false,"last_error":"no worker"})");

  BridgeDiagnostics failed;
  record_resolution_failure(failed, "old failure");
  EXPECT_EQ(
      diagnostics_json(diagnostics_reply(failed, resolved)).text,
      R"({"mode":"none","command":"","cwd":"","node_exists":true,"bridge_exists":true,"last_error":"old failure"})");
  // When both sides carry an error, the stored one wins over "no worker".
  EXPECT_EQ(Json::parse(diagnostics_json(diagnostics_reply(failed, unresolved)).text)["last_error"], "old failure");
}

}  // namespace
}  // namespace pelbrook
