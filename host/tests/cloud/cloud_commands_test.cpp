/*
 * Drives the cloud commands with JSON bodies as the page sends them and pins the exact answer
 * texts. Arguments are decoded first and in a fixed order, then the data folder is resolved, and
 * only then do the artifact rules apply. Several cases therefore carry two faults at once and
 * expect the message of the earlier one. Bodies start from valid_save() and are altered from
 * there.
 */
#include <gtest/gtest.h>

#include "data_folder.hpp"

namespace pelbrook {
namespace {

using testing::DataFolder;
namespace fs = std::filesystem;

class CloudCommands : public DataFolder {
 protected:
  // A body that would be stored as it is, with the bytes as a JSON array of numbers. Tests change
  // one part, so the error they see comes from that part.
  Json valid_save() const {
    Json body = payload(request("score.json", "ok"));
    body["bytes"] = testing::byte_array("ok");
    return body;
  }
  // Returns the answer's text without looking at ok, so a save that succeeds shows up as a text
  // mismatch.
  std::string save_error(const Json& body) { return harness_.call("save_cloud_artifact", body).text; }
};

TEST_F(CloudCommands, SaveDecodesItsArgumentsInOrderWithTheFrameworkTexts) {
  const std::string prefix = "invalid args `bytes` for command `save_cloud_artifact`: ";
  // Each call builds a new body, so changes do not add up from row to row.
  auto changed = [&](auto change) {
    Json body = valid_save();
    change(body);
    return body;
  };
  struct Case {
    Json body;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {changed([](Json& b) {
         // Two faults: the owner is missing and the bytes are of the wrong type. The owner is
         // decoded first, so its message wins.
         b.erase("operatorUserId");
         b["bytes"] = "bad";
       }),
       "invalid args `operatorUserId` for command `save_cloud_artifact`: command save_cloud_artifact missing required "
       "key operatorUserId"},
      {changed([](Json& b) {
         // The path would be refused too, but the missing bytes are reported, because decoding is
         // finished before the path is judged.
         b["relativePath"] = "../../etc/passwd";
         b.erase("bytes");
       }),
       prefix + "command save_cloud_artifact missing required key bytes"},
      {changed([](Json& b) { b["clientRunId"] = nullptr; }),
       "invalid args `clientRunId` for command `save_cloud_artifact`: invalid type: null, expected a string"},
      {changed([](Json& b) {
         // A similar key does not stand in for the real one.
         b.erase("sha256");
         b["sha_256"] = "x";
       }),
       "invalid args `sha256` for command `save_cloud_artifact`: command save_cloud_artifact missing required key "
       "sha256"},
      {changed([](Json& b) {
         // 0 and 255 are the ends of the range and pass. The message names 256, the first element
         // outside it.
         b["bytes"] = Json::array({0, 255, 256});
       }),
       prefix + "invalid value: integer `256`, expected u8"},
      {changed([](Json& b) { b["bytes"] = Json::array({-1}); }), prefix + "invalid value: integer `-1`, expected u8"},
      {changed([](Json& b) { b["bytes"] = Json::array({1.0}); }),
       prefix + "invalid type: floating point `1.0`, expected u8"},
      {changed([](Json& b) { b["bytes"] = Json::array({"7"}); }), prefix + "invalid type: string \"7\", expected u8"},
      {changed([](Json& b) { b["bytes"] = "AAEC"; }), prefix + "invalid type: string \"AAEC\", expected a sequence"},
      {changed([](Json& b) { b["bytes"] = Json::object(); }), prefix + "invalid type: map, expected a sequence"},
  };
  for (const Case& c : cases) EXPECT_EQ(save_error(c.body), c.expected) << c.body.dump();
  EXPECT_EQ(harness_.call("save_cloud_artifact", RawBytes{1, 2}).text,
            "invalid args `operatorUserId` for command `save_cloud_artifact`: command save_cloud_artifact expected a "
            "value for key operatorUserId but the IPC call used a bytes payload");
  // None of the failed calls may have created the data folder.
  EXPECT_FALSE(fs::exists(base_ / "xdg"));
}

TEST_F(CloudCommands, SaveAnswersWithTheStoredPathAndAgainWithTheSame) {
  auto first = harness_.call("save_cloud_artifact", valid_save());
  auto second = harness_.call("save_cloud_artifact", valid_save());
  ASSERT_TRUE(first.ok) << first.text;
  // The answer is JSON, so the expected path is dumped as well to get its quotes and escapes.
  EXPECT_EQ(first.text, Json((run_folder() / "score.json").string()).dump());
  // Saving the same content again succeeds and gives the same path.
  EXPECT_EQ(second.text, first.text);
  Json too_large = valid_save();
  // Empty content with a matching digest, under a screenshot path: arguments and digest are in
  // order, and the PNG rule is what refuses it.
  too_large["bytes"] = Json::array();
  too_large["sha256"] = sha256_text("");
  too_large["relativePath"] = "screenshots/001_a.png";
  auto refused = harness_.call("save_cloud_artifact", too_large);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.text, "Cloud screenshot is not PNG data");
}

TEST_F(CloudCommands, AnUnresolvableDataFolderIsUnknownPathAfterTheArguments) {
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("HOME");
  // Valid arguments get as far as the data folder and fail there. An empty body fails on its first
  // argument instead, which shows the order for each of the three commands. The surplus "bytes"
  // key does not disturb the commands that have no use for it.
  for (const char* command : {"save_cloud_artifact", "cloud_artifact_present", "read_cloud_step_chunk"}) {
    EXPECT_EQ(harness_.call(command, valid_save()).text, "unknown path") << command;
    EXPECT_EQ(harness_.call(command, Json::object()).text, std::string("invalid args `operatorUserId` for command `") +
                                                               command + "`: command " + command +
                                                               " missing required key operatorUserId");
  }
}

TEST_F(CloudCommands, PresentDecodesTextsOnlyAndAnswersFalseForAnythingElse) {
  EXPECT_EQ(harness_.call("cloud_artifact_present", Json{{"candidateUserId", "x"}}).text,
            "invalid args `operatorUserId` for command `cloud_artifact_present`: command cloud_artifact_present "
            "missing required key operatorUserId");
  Json numbered = valid_save();
  // Candidate and digest are both of the wrong type. The candidate is decoded earlier and is the
  // one reported.
  numbered["candidateUserId"] = 42;
  numbered["sha256"] = nullptr;
  EXPECT_EQ(harness_.call("cloud_artifact_present", numbered).text,
            "invalid args `candidateUserId` for command `cloud_artifact_present`: invalid type: integer `42`, expected "
            "a string");
  ASSERT_TRUE(harness_.call("save_cloud_artifact", valid_save()).ok);
  auto with_bytes = harness_.call("cloud_artifact_present", valid_save());
  EXPECT_EQ(with_bytes.text, "true");
  // Empty texts are still strings, so decoding succeeds. Values that break the rules then give the
  // answer false and not an error.
  Json empty{
      {"operatorUserId", ""}, {"candidateUserId", ""}, {"clientRunId", ""}, {"relativePath", ""}, {"sha256", ""}};
  auto answer = harness_.call("cloud_artifact_present", empty);
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.text, "false");
}

}  // namespace
}  // namespace pelbrook
