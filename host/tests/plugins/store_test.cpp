/*
 * Checks the plugin that keeps settings in JSON files in the data folder, by calling its commands
 * as the page would. A load names a file and gives a resource id, which the later calls pass back;
 * changes stay in memory until a save writes them. Tests therefore compare three things: the
 * answers, the files on disk, and the events sent when a damaged file is moved aside. A restart is
 * played by building a second plugin over the same folder, so what it knows must have come from
 * the file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/plugins/store/store_plugin.hpp"
#include "plugin_fixture.hpp"

namespace pelbrook::testing {
namespace {

// Owns the temporary folder and the event log, which outlive the plugins a test creates with
// start(). The plugins hold references into the fixture, and the log gathers the events of each
// one started in a test, so an empty log at the end speaks for the runs before and after a restart
// alike.
class StoreTest : public ::testing::Test {
 protected:
  // A fresh plugin over the same data folder: what a restart of the program sees.
  std::unique_ptr<PluginHarness> start() {
    // The data folder is passed as a function and not as a path, so the plugin asks for it through
    // the fixture, which has to stay alive as long as the harness.
    return std::make_unique<PluginHarness>(store_plugin_commands([this] { return data(); }, events_.sink()));
  }
  fs::path data() const { return root_ / "data"; }
  Json saved() const { return Json::parse(root_.read("data/settings.json")); }
  // Lists bare names, subfolders included but not entered. The iterator throws if the data folder
  // does not exist, and its order is unspecified, so a test that expects several names should not
  // rely on their order.
  std::vector<fs::path> files_in_data() const {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(data())) names.push_back(entry.path().filename());
    return names;
  }

  TempFolder root_;
  EventLog events_;
};

TEST_F(StoreTest, KeepsValuesInMemoryUntilSavedAndReadsThemBackAfterARestart) {
  auto store = start();
  const Json rid = store->value("plugin:store|load", {{"path", "settings.json"}});
  // Loading the same path again gives the same id: one open store per file, so two callers cannot
  // hold diverging copies.
  EXPECT_EQ(store->value("plugin:store|load", {{"path", "settings.json"}}), rid);
  EXPECT_EQ(store->value("plugin:store|get_store", {{"path", "settings.json"}}), rid);
  // get_store merely looks up what is already loaded; it answers null for an unknown path and does
  // not open it.
  EXPECT_EQ(store->value("plugin:store|get_store", {{"path", "other.json"}}), nullptr);

  EXPECT_EQ(store->value("plugin:store|set", {{"rid", rid}, {"key", "config"}, {"value", {{"lanes", 4}}}}), nullptr);
  // Null is a value like any other. That is why get answers with a pair of value and presence:
  // [null,true] for this key, [null,false] for one that was never set.
  EXPECT_EQ(store->value("plugin:store|set", {{"rid", rid}, {"key", "active_candidate"}, {"value", nullptr}}), nullptr);
  EXPECT_EQ(store->value("plugin:store|get", {{"rid", rid}, {"key", "config"}}), Json::parse(R"([{"lanes":4},true])"));
  EXPECT_EQ(store->value("plugin:store|get", {{"rid", rid}, {"key", "active_candidate"}}), Json::parse("[null,true]"));
  EXPECT_EQ(store->value("plugin:store|get", {{"rid", rid}, {"key", "missing"}}), Json::parse("[null,false]"));
  EXPECT_EQ(store->value("plugin:store|has", {{"rid", rid}, {"key", "config"}}), true);
  // Keys come sorted, not in the order they were set: "config" was set first but is listed second.
  // The values and entries below follow the same order.
  EXPECT_EQ(store->value("plugin:store|keys", {{"rid", rid}}), Json::parse(R"(["active_candidate","config"])"));
  EXPECT_EQ(store->value("plugin:store|values", {{"rid", rid}}), Json::parse(R"([null,{"lanes":4}])"));
  EXPECT_EQ(store->value("plugin:store|entries", {{"rid", rid}}),
            Json::parse(R"([["active_candidate",null],["config",{"lanes":4}]])"));
  EXPECT_EQ(store->value("plugin:store|length", {{"rid", rid}}), 2);
  EXPECT_FALSE(fs::exists(data() / "settings.json"));  // nothing saved yet

  store->value("plugin:store|save", {{"rid", rid}});
  EXPECT_EQ(saved(), Json::parse(R"({"active_candidate":null,"config":{"lanes":4}})"));

  // A delete reaches the file only with the next save.
  EXPECT_EQ(store->value("plugin:store|delete", {{"rid", rid}, {"key", "config"}}), true);
  // The first delete answered true because the key was there; repeating it is no error but answers
  // false.
  EXPECT_EQ(store->value("plugin:store|delete", {{"rid", rid}, {"key", "config"}}), false);
  EXPECT_TRUE(saved().contains("config"));
  // A reload drops unsaved changes in favour of the file. The file still holds "config", so the
  // delete above is undone.
  store->value("plugin:store|reload", {{"rid", rid}});
  EXPECT_EQ(store->value("plugin:store|has", {{"rid", rid}, {"key", "config"}}), true);

  // The new plugin is built before the assignment destroys the old one. The id is asked for again,
  // since ids belong to the plugin that gave them out.
  store = start();
  const Json again = store->value("plugin:store|load", {{"path", "settings.json"}});
  EXPECT_EQ(store->value("plugin:store|get", {{"rid", again}, {"key", "config"}}),
            Json::parse(R"([{"lanes":4},true])"));
  EXPECT_TRUE(events_.events().empty());
}

TEST_F(StoreTest, ClearEmptiesAndResetReturnsToTheDefaultsGivenAtLoad) {
  auto store = start();
  const Json rid =
      store->value("plugin:store|load", {{"path", "prefs.json"}, {"options", {{"defaults", {{"lanes", 3}}}}}});
  // There is no file yet, so the default shows through at once.
  EXPECT_EQ(store->value("plugin:store|get", {{"rid", rid}, {"key", "lanes"}}), Json::parse("[3,true]"));
  store->value("plugin:store|set", {{"rid", rid}, {"key", "lanes"}, {"value", 7}});
  store->value("plugin:store|clear", {{"rid", rid}});
  // Clear leaves the store really empty: the default 3 does not come back in place of the 7 until
  // reset is called.
  EXPECT_EQ(store->value("plugin:store|length", {{"rid", rid}}), 0);
  store->value("plugin:store|reset", {{"rid", rid}});
  EXPECT_EQ(store->value("plugin:store|entries", {{"rid", rid}}), Json::parse(R"([["lanes",3]])"));
}

TEST_F(StoreTest, RefusesBadCallsWithTheirReason) {
  auto store = start();
  const Json rid = store->value("plugin:store|load", {{"path", "settings.json"}});
  // The texts are compared whole, as the page receives them. The rows cover an id that was never
  // given out, a missing key, a missing value, and an id of the wrong type: the string "1" is not
  // converted to a number.
  struct Case {
    const char* command;
    Json payload;
    std::string error;
  } cases[] = {
      {"plugin:store|get", {{"rid", 99}, {"key", "a"}}, "resource id 99 is invalid"},
      {"plugin:store|get",
       {{"rid", rid}},
       "invalid args `key` for command `get`: command get missing required key key"},
      {"plugin:store|set",
       {{"rid", rid}, {"key", "a"}},
       "invalid args `value` for command `set`: command set missing required key value"},
      {"plugin:store|save",
       {{"rid", "1"}},
       "invalid args `rid` for command `save`: invalid type: string \"1\", expected u32"},
  };
  for (const Case& c : cases) {
    const Answer answer = store->call(c.command, c.payload);
    EXPECT_FALSE(answer.ok) << c.command;
    EXPECT_EQ(answer.text, c.error) << c.command;
  }
}

TEST_F(StoreTest, OnlyStoreFilesCanBeNamed) {
  // Other files of the data folder: neither read, nor moved aside, nor overwritten.
  root_.write("data/instance.lock", "4242");
  root_.write("data/runs/r1/resume.pdf", "%PDF-1.7");
  auto store = start();
  // The refused path stands between the fixed beginning and this ending. As it may hold bytes that
  // do not print well, the check below looks at the two ends alone.
  const std::string suffix =
      " must be a file name ending in \".json\", directly in the data folder or in its "
      "\"stores\" folder";
  // Each entry breaks the rule in its own way: a wrong ending, a folder other than "stores", a
  // step upwards, an absolute path, an empty or hidden name, a trailing slash, or a character that
  // is not allowed. "stores/../settings.json" is refused although it would lead to a permitted
  // file, so the text is judged as written and not after resolving it.
  const std::string refused[] = {"instance.lock",
                                 "runs/r1/resume.pdf",
                                 "runs/r1/result.json",
                                 "../escape.json",
                                 (root_ / "elsewhere.json").string(),
                                 ".",
                                 "",
                                 ".json",
                                 ".hidden.json",
                                 "stores/",
                                 "stores/../settings.json",
                                 "settings.json/",
                                 "a b.json",
                                 std::string("bad\xff.json"),
                                 std::string("nul\0.json", 10)};
  for (const std::string& path : refused) {
    const Answer loaded = store->call("plugin:store|load", Json{{"path", path}});
    EXPECT_FALSE(loaded.ok) << path;
    EXPECT_TRUE(loaded.text.starts_with("the store path ") && loaded.text.ends_with(suffix)) << loaded.text;
  }
  EXPECT_EQ(root_.read("data/instance.lock"), "4242");
  EXPECT_EQ(root_.read("data/runs/r1/resume.pdf"), "%PDF-1.7");
  // "../escape.json" seen from the data folder would be this file.
  EXPECT_FALSE(fs::exists(root_ / "escape.json"));
  EXPECT_TRUE(events_.events().empty());

  // The permitted forms: directly in the data folder, inside "stores", and with capitals, digits,
  // underscore and hyphen. Each file stores its own path as the value, so a mix-up between stores
  // would show.
  for (const char* path : {"settings.json", "stores/board-layout.json", "UI_state-2.json"}) {
    const Json rid = store->value("plugin:store|load", {{"path", path}});
    store->value("plugin:store|set", {{"rid", rid}, {"key", "k"}, {"value", path}});
    store->value("plugin:store|save", {{"rid", rid}});
    EXPECT_EQ(Json::parse(root_.read(std::string("data/") + path)), (Json{{"k", path}}));
  }
}

TEST_F(StoreTest, AStoreFileThatIsNoRegularFileIsRefusedWithoutBlocking) {
  fs::create_directories(data());
  // Opening a FIFO for reading normally waits for a writer, and there is none here. A load that
  // opened it that way would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((data() / "settings.json").c_str(), 0600), 0);
  fs::create_directories(data() / "stores" / "folder.json");
  root_.write("secret.json", R"({"token":"x"})");
  // The target is a regular file with a valid JSON object, so the refusal can only be due to the
  // link and not to the content.
  fs::create_symlink(root_ / "secret.json", data() / "linked.json");
  auto store = start();
  EXPECT_THAT(store->call("plugin:store|load", {{"path", "settings.json"}}).text,
              ::testing::EndsWith("settings.json is not a regular file"));
  EXPECT_THAT(store->call("plugin:store|load", {{"path", "stores/folder.json"}}).text,
              ::testing::EndsWith("folder.json is not a regular file"));
  EXPECT_THAT(store->call("plugin:store|load", {{"path", "linked.json"}}).text, ::testing::EndsWith("is a link"));
  EXPECT_TRUE(events_.events().empty());  // nothing moved aside
  EXPECT_TRUE(fs::is_fifo(data() / "settings.json"));
}

TEST_F(StoreTest, SetRefusesAValueTheFileCouldNotBeReadBackWith) {
  auto store = start();
  const Json rid = store->value("plugin:store|load", {{"path", "settings.json"}});
  // Wraps the number 1 in `depth` arrays: nested(2) is [[1]].
  const auto nested = [](int depth) {
    Json value = 1;
    for (int i = 0; i < depth; ++i) value = Json::array({std::move(value)});
    return value;
  };
  store->value("plugin:store|set", {{"rid", rid}, {"key", "kept"}, {"value", true}});
  // 511 is the last depth accepted. The object that holds the keys adds one more level, so the
  // saved file nests 512 deep.
  store->value("plugin:store|set", {{"rid", rid}, {"key", "deep"}, {"value", nested(511)}});
  // One level more is refused when it is set. Accepted here, it would surface only at the next
  // start, when the file with all the other settings could not be read.
  EXPECT_EQ(store->call("plugin:store|set", {{"rid", rid}, {"key", "deeper"}, {"value", nested(512)}}).text,
            "the value of `deeper` nests deeper than 511 levels and cannot be stored");
  store->value("plugin:store|save", {{"rid", rid}});

  // The deepest value that was taken reads back, with every other setting.
  auto restarted = start();
  const Json again = restarted->value("plugin:store|load", {{"path", "settings.json"}});
  EXPECT_EQ(restarted->value("plugin:store|get", {{"rid", again}, {"key", "kept"}}), Json::array({true, true}));
  // "kept" and "deep"; the refused "deeper" left no entry behind, not even an empty one.
  EXPECT_EQ(restarted->value("plugin:store|length", {{"rid", again}}), 2);
  EXPECT_TRUE(events_.events().empty());
}

TEST_F(StoreTest, LoadRefusesDefaultsTheFileCouldNotBeReadBackWith) {
  // The same idea with objects in place of arrays, so the limit is seen to count both kinds:
  // nested(2) is {"in":{"in":1}}.
  const auto nested = [](int depth) {
    Json value = 1;
    for (int i = 0; i < depth; ++i) value = Json::object({{"in", std::move(value)}});
    return value;
  };
  auto store = start();
  const Answer refused = store->call(
      "plugin:store|load", {{"path", "settings.json"}, {"options", {{"defaults", {{"layout", nested(600)}}}}}});
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.text, "the default of `layout` nests deeper than 511 levels and cannot be stored");
  // A refused load must not leave a half-open store that a later get_store would find.
  EXPECT_EQ(store->value("plugin:store|get_store", {{"path", "settings.json"}}), nullptr);  // nothing loaded

  // The deepest default that is taken survives a save and a restart.
  const Json rid = store->value("plugin:store|load",
                                {{"path", "settings.json"}, {"options", {{"defaults", {{"layout", nested(511)}}}}}});
  // Nothing was set, yet the default is written to the file: a save stores the whole current
  // content, not just what was changed.
  store->value("plugin:store|save", {{"rid", rid}});
  auto restarted = start();
  // Loaded without defaults on purpose, so the value checked next can only come from the file.
  const Json again = restarted->value("plugin:store|load", {{"path", "settings.json"}});
  EXPECT_EQ(restarted->value("plugin:store|get", {{"rid", again}, {"key", "layout"}}),
            Json::array({nested(511), true}));
  EXPECT_TRUE(events_.events().empty());  // never moved aside
}

TEST_F(StoreTest, SavesByReplacingTheFileWholeNeverByRewritingIt) {
  root_.write("data/settings.json", R"({"signed_in_before":true})");
  // A second name for the old file: a save that rewrote the file in place
  // would change what it shows.
  fs::create_hard_link(data() / "settings.json", root_ / "old-settings.json");

  auto store = start();
  const Json rid = store->value("plugin:store|load", {{"path", "settings.json"}});
  store->value("plugin:store|set", {{"rid", rid}, {"key", "skipped_update_version"}, {"value", "0.7.7"}});
  store->value("plugin:store|save", {{"rid", rid}});

  // Both names shared one file before the save. The old name keeps the old text, so the save put a
  // new file under "settings.json" and a crash midway cannot leave a half-written one there.
  EXPECT_EQ(root_.read("old-settings.json"), R"({"signed_in_before":true})");
  // The key that was already in the file survives next to the new one.
  EXPECT_EQ(saved(), Json::parse(R"({"signed_in_before":true,"skipped_update_version":"0.7.7"})"));
  EXPECT_THAT(files_in_data(), ::testing::ElementsAre("settings.json"));  // no temporary file left behind
}

TEST_F(StoreTest, AFailedSaveLeavesNoTemporaryFile) {
  auto store = start();
  const Json rid = store->value("plugin:store|load", {{"path", "settings.json"}});
  // Made after the load, because a load would already refuse a folder under this name. The save
  // then fails, since a file cannot be renamed over a folder.
  fs::create_directories(data() / "settings.json");  // something that cannot be replaced by a file
  const Answer answer = store->call("plugin:store|save", {{"rid", rid}});
  EXPECT_FALSE(answer.ok);
  EXPECT_THAT(answer.text, ::testing::HasSubstr("(os error"));
  // Just the folder itself is listed, so whatever the save wrote on its way has been removed
  // again.
  EXPECT_THAT(files_in_data(), ::testing::ElementsAre("settings.json"));
  EXPECT_TRUE(fs::is_directory(data() / "settings.json"));
}

TEST_F(StoreTest, ALoneSurrogateInTheFileReadsAsTheReplacementCharacter) {
  // As Python's json.dump writes a string cut inside a pair.
  root_.write("data/settings.json", R"({"name": "Jo \ud800", "lanes": 4})");
  auto store = start();
  const Json rid = store->value("plugin:store|load", {{"path", "settings.json"}});
  EXPECT_EQ(store->value("plugin:store|get", {{"rid", rid}, {"key", "name"}}), Json::array({"Jo \xEF\xBF\xBD", true}));
  EXPECT_EQ(store->value("plugin:store|get", {{"rid", rid}, {"key", "lanes"}}), Json::array({4, true}));
  EXPECT_TRUE(events_.events().empty());  // not moved aside
  EXPECT_THAT(files_in_data(), ::testing::ElementsAre("settings.json"));
}

TEST_F(StoreTest, AFileWithANulAfterItsObjectIsNotTakenAsWhole) {
  // The length of 8 counts the NUL and the seven letters after it; without it the literal would be
  // cut to nothing at the NUL.
  root_.write("data/settings.json", std::string(R"({"a":1})") + std::string("\0garbage", 8));
  auto store = start();
  const Json rid = store->value("plugin:store|load", {{"path", "settings.json"}});
  // {"a":1} alone would be a valid object. The count of 0 shows that the reader does not stop at
  // the NUL and accept the part before it.
  EXPECT_EQ(store->value("plugin:store|length", {{"rid", rid}}), 0);
  // An assertion and not an expectation, since the next line reads the first element.
  ASSERT_EQ(events_.events().size(), 1u);
  EXPECT_EQ(events_.events()[0].first, "store://file-moved-aside");
}

TEST_F(StoreTest, AFileThatIsNotAJsonObjectIsMovedAsideAndThePageIsTold) {
  root_.write("data/settings.json", R"({"config": {"lanes": 4)");
  auto store = start();
  // The text breaks off with both braces open. The load still succeeds and gives an empty store,
  // so the program can start with a damaged file.
  const Json rid = store->value("plugin:store|load", {{"path", "settings.json"}});
  EXPECT_EQ(store->value("plugin:store|length", {{"rid", rid}}), 0);

  auto events = events_.events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "store://file-moved-aside");
  EXPECT_EQ(events[0].second["path"], (data() / "settings.json").string());
  // The event names the new place, so the page can tell where the old content went. It stays in
  // the data folder.
  const fs::path first = events[0].second["movedTo"].get<std::string>();
  EXPECT_EQ(first.parent_path(), data());
  // read() takes a path below the temporary folder, hence the conversion from the absolute one.
  // The damaged bytes are kept exactly.
  EXPECT_EQ(root_.read(first.lexically_relative(root_.path())), R"({"config": {"lanes": 4)");
  EXPECT_FALSE(fs::exists(data() / "settings.json"));

  // Saving now writes a fresh file; a second bad file is moved aside under
  // a name of its own, never over the first.
  store->value("plugin:store|set", {{"rid", rid}, {"key", "a"}, {"value", 1}});
  store->value("plugin:store|save", {{"rid", rid}});
  EXPECT_EQ(saved(), Json::parse(R"({"a":1})"));
  // Valid JSON this time, but an array: a store file must hold an object. Reload applies the same
  // rule as load.
  root_.write("data/settings.json", "[1, 2]");
  store->value("plugin:store|reload", {{"rid", rid}});
  // `events` is a copy taken earlier, so it has to be fetched anew to see the second event.
  events = events_.events();
  ASSERT_EQ(events.size(), 2u);
  const fs::path second = events[1].second["movedTo"].get<std::string>();
  EXPECT_NE(second, first);
  EXPECT_EQ(root_.read(second.lexically_relative(root_.path())), "[1, 2]");
  // Checked again after the second move, as reusing the first name would have destroyed this
  // content.
  EXPECT_EQ(root_.read(first.lexically_relative(root_.path())), R"({"config": {"lanes": 4)");
}

}  // namespace
}  // namespace pelbrook::testing
