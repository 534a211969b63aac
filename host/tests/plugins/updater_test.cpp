/*
 * Runs the updater's plugin commands end to end, with a local HTTP server offering the manifest
 * and package and a temporary folder standing for the installation. A test publishes a manifest,
 * calls check to get a resource id, and passes that id to download and install, or to
 * download_and_install for both at once. Progress arrives as events named after the caller's
 * channel and is gathered in the event log. The package, its signature and the public key are
 * fixtures that belong together, so a refusal comes from the one thing a test changes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "app/plugins/updater/http_download.hpp"
#include "app/plugins/updater/updater_plugin.hpp"
#include "local_http_server.hpp"
#include "plugin_fixture.hpp"
#include "updater_fixtures.hpp"
#include "util/concat.hpp"

namespace pelbrook::testing {
namespace {

// Offers a package for linux-x86_64 alone, the platform the fixture's settings name. The notes and
// date are fixed because the install test compares them with what check returns.
Json manifest(const std::string& version, const std::string& url, const std::string& signature) {
  return {{"version", version},
          {"notes", "Faster board"},
          {"pub_date", "2025-01-31T12:00:00Z"},
          {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", signature}}}}}};
}

class UpdaterTest : public ::testing::Test {
 protected:
  // An installation is the program plus the .pelbrook-install marker, without which an install is
  // refused. There is no VERSION file at first, so finding one later shows that a package was
  // unpacked.
  void SetUp() override {
    root_.write("app/pelbrook", "0.7.6 program");
    root_.write("app/.pelbrook-install", "");
    server_.answer("/package.tar.gz", {200, updater_fixture("package.tar.gz")});
  }

  // The updater believes it runs 0.7.6 and accepts signatures by the key in good.pub; offered
  // versions are measured against that 0.7.6.
  PluginHarness updater() {
    UpdaterSettings settings{{server_.url("/latest.json")},
                             base64(updater_fixture("good.pub")),
                             "0.7.6",
                             "linux-x86_64",
                             InstallTarget{root_ / "app", "pelbrook"},
                             "Pelbrook/0.7.6"};
    return PluginHarness(updater_plugin_commands(std::move(settings), events_.sink()));
  }
  // May be called again while a harness is in use: the loops below rely on the newest answer
  // replacing the earlier one.
  void publish(const Json& latest) { server_.answer("/latest.json", {200, latest.dump()}); }
  // `version` changes only what the manifest promises. The package and its signature stay those of
  // 0.7.7, so any other value makes a promise the package does not keep.
  Json good_manifest(const std::string& version = "0.7.7") {
    return manifest(version, server_.url("/package.tar.gz"), base64(updater_fixture("package.tar.gz.minisig")));
  }
  // The events of one channel, as (event, data).
  std::vector<std::pair<std::string, Json>> progress(const std::string& channel) {
    // The channel is part of the event's name, so the whole name is compared: channel "1" does not
    // pick up events of "12". An event without data gets a null.
    std::vector<std::pair<std::string, Json>> out;
    for (auto& [name, payload] : events_.events()) {
      if (name == "updater://progress/" + channel) out.emplace_back(payload["event"], payload.value("data", Json()));
    }
    return out;
  }
  // Besides the old program, this requires `app` to be the only entry in the root folder, so a
  // staging or backup folder left beside it fails the test. The count does not look inside `app`.
  void expect_old_program_installed() {
    EXPECT_EQ(root_.read("app/pelbrook"), "0.7.6 program");
    EXPECT_FALSE(fs::exists(root_ / "app/VERSION"));
    EXPECT_EQ(std::distance(fs::directory_iterator(root_.path()), fs::directory_iterator()), 1);
  }

  TempFolder root_;
  LocalHttpServer server_;
  EventLog events_;
};

TEST_F(UpdaterTest, FindsNothingWhenTheServerOffersNothingNewer) {
  PluginHarness host = updater();
  // Equal, older and pre-release versions all give null, as do 0.7.6 with a `v` or with build
  // metadata, since both rank equal to the running version.
  for (const char* version : {"0.7.6", "0.7.5", "0.7.6-rc.1", "v0.7.6", "0.7.6+rebuild"}) {
    publish(manifest(version, "", ""));  // no package needed when nothing is newer
    EXPECT_EQ(host.value("plugin:updater|check"), nullptr) << version;
  }
  // Status 204 is the server's way to say there is no update; its empty body must not be parsed as
  // a manifest.
  server_.answer("/latest.json", {204, ""});
  EXPECT_EQ(host.value("plugin:updater|check"), nullptr);
  // Only the manifest was requested, so no check went on to fetch a package.
  EXPECT_THAT(server_.requested(), ::testing::Each("/latest.json"));
}

TEST_F(UpdaterTest, InstallsANewerSignedUpdateReportingProgressInOrder) {
  publish(good_manifest());
  PluginHarness host = updater();
  const Json update = host.value("plugin:updater|check");
  ASSERT_TRUE(update.is_object());
  EXPECT_EQ(update["version"], "0.7.7");
  EXPECT_EQ(update["currentVersion"], "0.7.6");
  EXPECT_EQ(update["date"], "2025-01-31T12:00:00Z");
  EXPECT_EQ(update["body"], "Faster board");
  // The whole manifest is handed on unchanged, beside the fields picked out of it.
  EXPECT_EQ(update["rawJson"], good_manifest());

  // Success is a null result. The number 12 names the channel, which appears as text in the event
  // name, hence progress("12") below.
  EXPECT_EQ(host.value("plugin:updater|download_and_install", {{"rid", update["rid"]}, {"onEvent", 12}}), nullptr);
  EXPECT_EQ(root_.read("app/VERSION"), "0.7.7\n");
  EXPECT_EQ(root_.read("app/pelbrook"), "#!/bin/sh\necho 0.7.7\n");
  EXPECT_EQ(root_.read("app/current/worker.js"), "console.log(\"worker 0.7.7\");\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_.path()), fs::directory_iterator()), 1);  // no leftovers
  // The installed update is done with: its record is gone.
  EXPECT_EQ(host.call("plugin:updater|install", {{"rid", update["rid"]}}).text,
            concat("resource id ", update["rid"].get<std::uint64_t>(), " is invalid"));

  const auto events = progress("12");
  const std::uint64_t size = updater_fixture("package.tar.gz").size();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events.front(), (std::pair<std::string, Json>{"Started", Json::object({{"contentLength", size}})}));
  EXPECT_EQ(events_.events().size(), events.size());  // nothing on any other channel
  EXPECT_EQ(events.back().first, "Finished");
  // The first event is Started and the last Finished, so the loop covers what lies between. How
  // many chunks arrive is up to the transfer; only their sum must equal the package size.
  std::uint64_t received = 0;
  for (std::size_t i = 1; i + 1 < events.size(); ++i) {
    EXPECT_EQ(events[i].first, "Progress");
    received += events[i].second["chunkLength"].get<std::uint64_t>();
  }
  EXPECT_EQ(received, size);
}

TEST_F(UpdaterTest, DownloadAndInstallCanAlsoBeTwoSteps) {
  publish(good_manifest());
  PluginHarness host = updater();
  const Json rid = host.value("plugin:updater|check")["rid"];
  // The id is valid here, but nothing has been downloaded for it, so install must refuse and leave
  // the files alone.
  EXPECT_EQ(host.call("plugin:updater|install", {{"rid", rid}}).text,
            "the update has not been downloaded and verified");
  expect_old_program_installed();
  // Downloading alone changes nothing in the installation and leaves nothing beside it; the files
  // change only with the install call that follows.
  host.value("plugin:updater|download", {{"rid", rid}});
  expect_old_program_installed();
  EXPECT_TRUE(events_.events().empty());  // no channel, no progress events
  host.value("plugin:updater|install", {{"rid", rid}});
  EXPECT_EQ(root_.read("app/VERSION"), "0.7.7\n");
}

TEST_F(UpdaterTest, InstallsNothingWhoseSignatureDoesNotVerify) {
  // 300 * 1024 gives 307200 bytes, enough to arrive in several chunks. The fixed seed 7 makes the
  // content the same on every run.
  std::string large(300 * 1024, '\0');
  std::mt19937 random(7);
  for (char& c : large) c = static_cast<char>(random());
  server_.answer("/tampered.tar.gz", {200, large});
  const std::string good = base64(updater_fixture("package.tar.gz.minisig"));
  struct Case {
    std::string name;
    Json manifest;
    std::string error;
  } cases[] = {
      {"another key",
       manifest("0.7.7", server_.url("/package.tar.gz"), base64(updater_fixture("package.tar.gz.other.minisig"))),
       "the update was not installed: the signature was made with another key"},
      {"other content", manifest("0.7.7", server_.url("/tampered.tar.gz"), good),
       "the update was not installed: the signature does not match the package"},
      {"no signature", manifest("0.7.7", server_.url("/package.tar.gz"), "unsigned"),
       "the update was not installed: the signature is not a minisign signature"},
  };
  PluginHarness host = updater();
  int channel = 0;
  // One harness serves all cases, with a fresh check for each. The channel is raised before use,
  // so the cases report on 1, 2 and 3, and progress("2") below is the large download.
  for (const Case& c : cases) {
    publish(c.manifest);
    const Json rid = host.value("plugin:updater|check")["rid"];
    const Answer answer = host.call("plugin:updater|download_and_install", {{"rid", rid}, {"onEvent", ++channel}});
    EXPECT_FALSE(answer.ok) << c.name;
    EXPECT_EQ(answer.text, c.error) << c.name;
    expect_old_program_installed();
  }
  // The large download came in several steps, in order, and was still refused.
  const auto events = progress("2");
  // More than three events means at least two Progress steps between Started and Finished.
  // Finished marks the end of the transfer, not acceptance: it is sent here although the signature
  // is then refused.
  ASSERT_GT(events.size(), 3u);
  EXPECT_EQ(events.front().first, "Started");
  EXPECT_EQ(events.back().first, "Finished");
}

TEST_F(UpdaterTest, AnOlderSignedPackageCannotPassForANewerVersion) {
  // Signed as "pelbrook 0.7.7", holding VERSION 0.7.7, offered as 1.0.0.
  publish(good_manifest("1.0.0"));
  // 1.0.0 is newer than 0.7.6, so check offers it, and the signature does match the package. Only
  // comparing the package's own version with the promised one stops the install.
  PluginHarness host = updater();
  const Json rid = host.value("plugin:updater|check")["rid"];
  EXPECT_EQ(host.call("plugin:updater|download_and_install", {{"rid", rid}}).text,
            "the package is not the promised version 1.0.0");
  expect_old_program_installed();
}

TEST_F(UpdaterTest, RefusesToReplaceAFolderThatIsNotItsOwnInstallTree) {
  // The program run from a shared folder: everything else in it must survive.
  fs::remove(root_ / "app/.pelbrook-install");
  root_.write("app/other-program", "not ours");
  publish(good_manifest());
  PluginHarness host = updater();
  const Json rid = host.value("plugin:updater|check")["rid"];
  // The start and the reason are matched separately, so the text between them is left open.
  EXPECT_THAT(host.call("plugin:updater|download_and_install", {{"rid", rid}}).text,
              ::testing::AllOf(::testing::StartsWith("the update was not installed: "),
                               ::testing::HasSubstr("has no .pelbrook-install file")));
  EXPECT_EQ(root_.read("app/pelbrook"), "0.7.6 program");
  EXPECT_EQ(root_.read("app/other-program"), "not ours");
}

TEST_F(UpdaterTest, ReportsWhyACheckOrDownloadFailed) {
  PluginHarness host = updater();
  // Every manifest here that parses offers 0.8.0, newer than the running version, so check itself
  // looks for the package and reports what is wrong with it. With nothing newer, as in the first
  // test, an empty address goes unnoticed.
  struct Case {
    LocalHttpServer::Answer latest;
    std::string error;
  } cases[] = {
      {{500, "oops"}, "the update server answered with status 500"},
      {{200, "<html>maintenance</html>"}, "the update manifest is not a JSON object"},
      {{200, R"({"version":"0.8.0","platforms":{"windows-x86_64":{"url":"https://a/b","signature":"s"}}})"},
       "the update manifest has no package for linux-x86_64"},
      {{200, R"({"version":"0.8.0","platforms":{"linux-x86_64":{"url":"http://cdn.example.org/p","signature":"s"}}})"},
       "the update package address \"http://cdn.example.org/p\" is not an https address"},
  };
  for (const Case& c : cases) {
    server_.answer("/latest.json", c.latest);
    EXPECT_EQ(host.call("plugin:updater|check").text, c.error);
  }

  // Check succeeds although the signature is just "x" and the address leads nowhere: neither is
  // tried before the download.
  publish(manifest("0.7.7", server_.url("/gone.tar.gz"), "x"));
  const Json rid = host.value("plugin:updater|check")["rid"];
  EXPECT_EQ(host.call("plugin:updater|download_and_install", {{"rid", rid}, {"onEvent", 1}}).text,
            "the update package could not be downloaded (status 404)");
  // A channel was given, yet an error status sends no events, not even Started.
  EXPECT_TRUE(events_.events().empty());
  EXPECT_EQ(host.call("plugin:updater|download_and_install", {{"rid", 99}}).text, "resource id 99 is invalid");
  // The channel becomes part of an event name, so text such as "../x" is refused.
  EXPECT_THAT(host.call("plugin:updater|download_and_install", {{"rid", rid}, {"onEvent", "../x"}}).text,
              ::testing::HasSubstr("a channel is a whole number or a word"));
  expect_old_program_installed();
}

// The scheme is what stands before the colon, in any case and even without slashes. Bare "https"
// has no colon and "httpsx" is another scheme, so both get the wider list.
TEST(UpdaterRedirects, AnHttpsAddressInAnyCaseIsNeverRedirectedToPlainHttp) {
  for (const char* url :
       {"https://example.com/latest.json", "HTTPS://example.com/x", "Https://example.com/x", "hTtPs:example.com"}) {
    EXPECT_STREQ(redirect_protocols(url), "https") << url;
  }
  for (const char* url : {"http://127.0.0.1:8080/latest.json", "HTTP://localhost/x", "", "https", "httpsx://a"}) {
    EXPECT_STREQ(redirect_protocols(url), "http,https") << url;
  }
}

// Nothing is expected to listen on port 1 of this machine, so the connection fails before any
// status exists. The message must differ from "answered with status", and only its start is
// compared because the rest depends on the cause.
TEST(UpdaterUnreachable, AServerThatIsNotThereIsAFailureNotAnAnswer) {
  UpdaterSettings settings{{"http://127.0.0.1:1/latest.json"}, "", "0.7.6", "linux-x86_64", {}, "t"};
  PluginHarness host(updater_plugin_commands(std::move(settings), [](std::string_view, const WireJson&) {}));
  EXPECT_THAT(host.call("plugin:updater|check").text, ::testing::StartsWith("the download failed: "));
}

}  // namespace
}  // namespace pelbrook::testing
