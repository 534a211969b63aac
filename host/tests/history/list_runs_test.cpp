/*
 * Tests the list_runs command from its JSON body to its JSON answer. The fixture creates local run
 * folders under data()/runs and cloud runs through the artifact store, sends the body through
 * harness_, and looks records up by name or position. The tests cover argument errors, how ids
 * pick local folders, what a record says about missing or damaged files, links, the state of the
 * runs folder, the proof of cloud documents by digest, and the order of the list. A time set on a
 * folder or state file must come after the last write there, since writing moves it.
 */
#include <gtest/gtest.h>

#include "../cloud/data_folder.hpp"
#include "cloud/store_artifact.hpp"

namespace pelbrook {
namespace {

using testing::DataFolder;
using testing::kCandidate;
using testing::kOwner;
using testing::kRun;
using testing::write_file;
namespace fs = std::filesystem;

// The first eight characters of kIdA end the name kFolderA. kIdB and kIdB2 differ only in their
// last character, so the prefix ffffffff cannot tell them apart.
const std::string kIdA = "0a1b2c3d-0000-4000-8000-0000000000a1";
const std::string kIdB = "ffffffff-0000-4000-8000-0000000000b1";
const std::string kIdB2 = "ffffffff-0000-4000-8000-0000000000b2";
const std::string kFolderA = "apply_2026-01-02T03-04-05-678Z_0a1b2c3d";

class ListRuns : public DataFolder {
 protected:
  fs::path runs() const { return data() / "runs"; }
  // A run folder with the given last-write time (writing into it changes it).
  fs::path local_run(const std::string& name, std::int64_t mtime_s = 1'700'000'000) {
    const auto folder = runs() / name;
    fs::create_directories(folder);
    testing::set_mtime(folder, mtime_s);
    return folder;
  }
  Json query(Json ids = Json::array()) const {
    return Json{{"operatorUserId", kOwner}, {"candidateUserId", kCandidate}, {"localRunIds", std::move(ids)}};
  }
  // A refused command is recorded as a failure and then read as an empty list.
  Json listed(const Json& body) {
    auto answer = harness_.call("list_runs", body);
    EXPECT_TRUE(answer.ok) << answer.text;
    return answer.ok ? Json::parse(answer.text) : Json::array();
  }
  static std::vector<std::string> names(const Json& records) {
    std::vector<std::string> out;
    for (const Json& r : records) out.push_back(r["name"]);
    return out;
  }
  // The result refers into records, so the caller must keep that list in a variable for as long as
  // it uses the record. The null value for a missing name is static for the same reason: it has to
  // outlive the call.
  static const Json& by_name(const Json& records, const std::string& name) {
    for (const Json& r : records) {
      if (r["name"] == name) return r;
    }
    static const Json none;
    ADD_FAILURE() << "no record " << name;
    return none;
  }
  // A cloud run stored through the store, its state listing the given artifacts.
  fs::path cloud_run(const std::string& run, const Json& artifacts, Json extra = Json::object()) {
    Json state{
        {"schema", 1}, {"owner", kOwner}, {"candidate_user_id", kCandidate}, {"run_id", run}, {"artifacts", artifacts}};
    // Members of extra replace those of the same name above, so a test can override the state as
    // well as add to it.
    state.update(extra);
    const std::string text = state.dump();
    auto stored = store_cloud_artifact(cloud_root(), request("cloud-state.json", text, run), text);
    EXPECT_TRUE(stored) << stored.error();
    return run_folder(run);
  }
  // Returns the entry to put into the artifacts of cloud_run. A test that drops it leaves a file
  // that is stored but not listed.
  Json stored_artifact(const std::string& run, const std::string& relative, const std::string& content) {
    auto stored = store_cloud_artifact(cloud_root(), request(relative, content, run), content);
    EXPECT_TRUE(stored) << stored.error();
    return Json{{"path", relative}, {"sha256", sha256_text(content)}};
  }
};

TEST_F(ListRuns, WithoutBothIdsTheListIsEmptyAndBadArgumentsAreRefused) {
  // This folder matches kIdA, so the empty lists below come from the missing user ids and not from
  // an empty disk.
  local_run(kFolderA);
  EXPECT_EQ(listed(Json::object()), Json::array());
  EXPECT_EQ(listed(Json{{"candidateUserId", kCandidate}, {"localRunIds", {kIdA}}}), Json::array());
  EXPECT_EQ(listed(Json{{"operatorUserId", nullptr}, {"candidateUserId", kCandidate}, {"localRunIds", {kIdA}}}),
            Json::array());
  // The snake case keys are not read, so both user ids count as missing.
  EXPECT_EQ(listed(Json{{"operator_user_id", kOwner}, {"candidate_user_id", kCandidate}, {"localRunIds", {kIdA}}}),
            Json::array());

  struct Case {
    Json body;
    std::string expected;
  };
  // These bodies lack user ids too, yet they are refused: a wrong type is an error even where a
  // missing id would only give an empty list. With both ids wrong, the operator's is the one
  // reported.
  const std::vector<Case> cases = {
      {Json{{"operatorUserId", 42}},
       "invalid args `operatorUserId` for command `list_runs`: invalid type: integer `42`, expected a string"},
      {Json{{"operatorUserId", 1}, {"candidateUserId", 2}},
       "invalid args `operatorUserId` for command `list_runs`: invalid type: integer `1`, expected a string"},
      {Json{{"localRunIds", "x"}},
       "invalid args `localRunIds` for command `list_runs`: invalid type: string \"x\", expected a sequence"},
      {Json{{"localRunIds", {"x", nullptr}}},
       "invalid args `localRunIds` for command `list_runs`: invalid type: null, expected a string"},
  };
  for (const Case& c : cases) EXPECT_EQ(harness_.call("list_runs", c.body).text, c.expected) << c.body.dump();

  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("HOME");
  // With neither variable set no data folder can be found. That is an error even for a body
  // without ids, which otherwise gets an empty list.
  auto unknown = harness_.call("list_runs", Json::object());
  EXPECT_FALSE(unknown.ok);
  EXPECT_EQ(unknown.text, "unknown path");
}

TEST_F(ListRuns, LocalFoldersMatchByNameAndByPrefix) {
  local_run(kFolderA);
  local_run("apply_x_ffffffff");                       // two ids share this prefix
  local_run("apply_2025_old-style-name");              // matched by its whole name
  local_run("apply_x_12345678");                       // no id has this prefix
  local_run("apply_0a1b2c3d");                         // the only underscore is the prefix's own
  write_file(runs() / "apply_file_0a1b2c3d", "file");  // matches, but is no folder
  fs::create_directory_symlink(runs() / kFolderA, runs() / "apply_link_0a1b2c3d");
  // kIdA is asked for twice and must still give one record.
  const Json records = listed(query({kIdA, kIdB, kIdB2, "apply_2025_old-style-name", kIdA}));
  std::vector<std::string> found = names(records);
  // The folders all have the same time, so the names are sorted here instead of relying on an
  // order among equals.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"apply_2025_old-style-name", kFolderA, "apply_x_ffffffff"}));
  EXPECT_EQ(by_name(records, kFolderA)["server_run_id"], kIdA);
  // The folder is listed, but with two ids fitting its prefix the record names neither.
  EXPECT_EQ(by_name(records, "apply_x_ffffffff")["server_run_id"], nullptr);
  EXPECT_EQ(by_name(records, "apply_2025_old-style-name")["server_run_id"], "apply_2025_old-style-name");
}

TEST_F(ListRuns, LocalRecordsCarryWhatTheirFilesHoldAndNullForDamage) {
  const auto a = local_run("apply_a_aaaaaaaa");
  write_file(a / "result.json", R"([1,{"z":true,"a":null}])");
  write_file(a / "resume-tailoring/job-description.json", R"({"title":"Chef","company":7})");
  fs::create_directories(a / "resume-tailoring/tailored-resume.pdf");  // anything there counts
  const auto b = local_run("apply_b_bbbbbbbb");
  write_file(b / "result.json", "null");
  write_file(b / "resume-tailoring/job-description.json", "[]");
  const auto c = local_run("apply_c_cccccccc");
  write_file(c / "result.json", "{not json");
  write_file(c / "resume-tailoring/job-description.json", "\xff\xfe");
  const auto d = local_run("apply_d_dddddddd");
  // Well-formed but 200,000 levels deep. The record must survive with a null result, and the cover
  // letter beside it must still be found.
  write_file(d / "result.json", std::string(200'000, '[') + std::string(200'000, ']'));
  write_file(d / "cover-letter-tailoring/cover-letter.pdf", "%PDF");
  testing::set_mtime(a, 1'700'000'000);  // writing into it moved its time

  const Json records = listed(query({"apply_a_aaaaaaaa", "apply_b_bbbbbbbb", "apply_c_cccccccc", "apply_d_dddddddd"}));
  ASSERT_EQ(records.size(), 4u);
  const Json& ra = by_name(records, "apply_a_aaaaaaaa");
  // The result is passed on whatever its JSON type, here an array. The job is cut down to three
  // members, and the company, given as the number 7, becomes null because it is not a string.
  EXPECT_EQ(ra["result"], Json::parse(R"([1,{"a":null,"z":true}])"));
  EXPECT_EQ(ra["job"], (Json{{"title", "Chef"}, {"company", nullptr}, {"location", nullptr}}));
  EXPECT_EQ(ra["resume_pdf"], (a / "resume-tailoring/tailored-resume.pdf").string());
  EXPECT_EQ(ra["cover_letter_pdf"], nullptr);
  EXPECT_EQ(ra["run_dir"], a.string());
  EXPECT_EQ(ra["mtime_ms"], 1'700'000'000'000);
  for (const char* key : {"cloud_run_id", "cloud_status", "cloud_stage"}) EXPECT_EQ(ra[key], nullptr) << key;
  const Json& rb = by_name(records, "apply_b_bbbbbbbb");
  EXPECT_EQ(rb["result"], nullptr);
  // Valid JSON of the wrong shape, here [], gives a job whose members are null. Text that cannot
  // be read at all, as in the next record, gives a null job.
  EXPECT_EQ(rb["job"], (Json{{"title", nullptr}, {"company", nullptr}, {"location", nullptr}}));
  const Json& rc = by_name(records, "apply_c_cccccccc");
  EXPECT_EQ(rc["result"], nullptr);
  EXPECT_EQ(rc["job"], nullptr);
  const Json& rd = by_name(records, "apply_d_dddddddd");
  EXPECT_EQ(rd["result"], nullptr) << "nesting deeper than the host writes back";
  EXPECT_EQ(rd["cover_letter_pdf"], (d / "cover-letter-tailoring/cover-letter.pdf").string());
}

TEST_F(ListRuns, LinksInsideARunFolderAreNeverFollowed) {
  write_file(outside() / "result.json", R"({"secret":true})");
  write_file(outside() / "resume-tailoring/job-description.json", R"({"title":"secret"})");
  write_file(outside() / "resume-tailoring/tailored-resume.pdf", "%PDF");
  const auto a = local_run("apply_a_aaaaaaaa");
  fs::create_symlink(outside() / "result.json", a / "result.json");
  fs::create_directory_symlink(outside() / "resume-tailoring", a / "resume-tailoring");
  // Here the folder is real and only the file is a link, while the run above has a linked folder
  // too. The rule has to hold at both levels.
  const auto b = local_run("apply_b_bbbbbbbb");
  fs::create_directories(b / "resume-tailoring");
  fs::create_symlink(outside() / "resume-tailoring/tailored-resume.pdf", b / "resume-tailoring/tailored-resume.pdf");
  const Json records = listed(query({"apply_a_aaaaaaaa", "apply_b_bbbbbbbb"}));
  const Json& ra = by_name(records, "apply_a_aaaaaaaa");
  EXPECT_EQ(ra["result"], nullptr);
  EXPECT_EQ(ra["job"], nullptr);
  EXPECT_EQ(ra["resume_pdf"], nullptr);
  EXPECT_EQ(by_name(records, "apply_b_bbbbbbbb")["resume_pdf"], nullptr);
}

TEST_F(ListRuns, TheRunsFolderMustBeARealDirectoryOnlyWhenThereAreIds) {
  // This cloud run stays in place throughout, so an answer that is not refused holds exactly one
  // record.
  const auto run = cloud_run(kRun, Json::array());
  write_file(runs(), "a file");
  EXPECT_EQ(names(listed(query())), std::vector<std::string>{"Cloud application " + kRun}) << "no ids, no error";
  auto refused = harness_.call("list_runs", query({kIdA}));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.text, "Local history root is not a regular directory");

  fs::remove(runs());
  // The folder behind the link matches kIdA, so following the link would list it instead of giving
  // the error.
  fs::create_directories(outside() / kFolderA);
  fs::create_directory_symlink(outside(), runs());
  refused = harness_.call("list_runs", query({kIdA}));
  EXPECT_EQ(refused.text, "Local history root is not a regular directory") << "a link to a real folder";

  fs::remove(runs());
  fs::create_directory_symlink(outside() / "missing", runs());
  EXPECT_EQ(listed(query({kIdA})).size(), 1u) << "a dangling link is no runs folder";
  fs::remove(runs());
  EXPECT_EQ(listed(query({kIdA})).size(), 1u) << "no runs folder";
}

TEST_F(ListRuns, CloudRecordsOfferOnlyProvedDocuments) {
  const std::string run = kRun;
  Json artifacts = Json::array();
  artifacts.push_back(stored_artifact(run, "resume-tailoring/tailored-resume.pdf", "%PDF resume"));
  stored_artifact(run, "cover-letter-tailoring/cover-letter.pdf", "%PDF letter");
  artifacts.push_back(Json{{"path", "cover-letter-tailoring/cover-letter.pdf"}});  // first listing has no digest
  // This second entry for the same path carries the right digest, but the first one decides, so
  // cover_letter_pdf is null below.
  artifacts.push_back(stored_artifact(run, "cover-letter-tailoring/cover-letter.pdf", "%PDF letter"));
  // This file and the job description are stored without being listed in the state. Their contents
  // are reported all the same.
  stored_artifact(run, "result.json", R"({"ok":true})");
  stored_artifact(run, "resume-tailoring/job-description.json", R"({"title":"Pilot","location":"Oslo"})");
  // The status is a number and comes back as null; the stage is a string and is passed on.
  const auto folder = cloud_run(run, artifacts, Json{{"status", 3}, {"stage", "applying"}});
  // A cloud record takes its time from this file, with the part below a millisecond cut off:
  // 1,600,000,000 s and 987,654,321 ns give 1,600,000,000,987.
  testing::set_mtime(folder / "cloud-state.json", 1'600'000'000, 987'654'321);

  const Json records = listed(query());
  ASSERT_EQ(records.size(), 1u);
  const Json& r = records[0];
  EXPECT_EQ(r["name"], "Cloud application " + run);
  EXPECT_EQ(r["run_dir"], folder.string());
  EXPECT_EQ(r["cloud_run_id"], run);
  EXPECT_EQ(r["server_run_id"], run);
  EXPECT_EQ(r["cloud_status"], nullptr);
  EXPECT_EQ(r["cloud_stage"], "applying");
  EXPECT_EQ(r["mtime_ms"], 1'600'000'000'987);
  EXPECT_EQ(r["result"], (Json{{"ok", true}}));
  EXPECT_EQ(r["job"], (Json{{"title", "Pilot"}, {"company", nullptr}, {"location", "Oslo"}}));
  EXPECT_EQ(r["resume_pdf"], (folder / "resume-tailoring/tailored-resume.pdf").string());
  EXPECT_EQ(r["cover_letter_pdf"], nullptr);

  // Written past the store, so the state still lists the digest of the earlier content.
  write_file(folder / "resume-tailoring/tailored-resume.pdf", "%PDF changed");
  EXPECT_EQ(listed(query())[0]["resume_pdf"], nullptr) << "a document that no longer has its digest";
  // An owner that is not a UUID gives an empty list, not an error.
  EXPECT_TRUE(listed(Json{{"operatorUserId", "not-a-uuid"}, {"candidateUserId", kCandidate}}).empty());
}

TEST_F(ListRuns, NewestFirstLocalBeforeCloudAtEqualTimesUnreadableTimesLast) {
  local_run("apply_old_11111111", -315'619'200);  // 1960: no readable time
  local_run("apply_mid_22222222", 1'600'000'000);
  local_run("apply_new_33333333", 1'700'000'000);
  const auto cloud = cloud_run(kRun, Json::array());
  // The same second as apply_mid_22222222, so the expected order shows that the local record goes
  // first in a tie.
  testing::set_mtime(cloud / "cloud-state.json", 1'600'000'000);
  const Json records = listed(query({"apply_old_11111111", "apply_mid_22222222", "apply_new_33333333"}));
  EXPECT_EQ(names(records), (std::vector<std::string>{"apply_new_33333333", "apply_mid_22222222",
                                                      "Cloud application " + kRun, "apply_old_11111111"}));
  // A time that cannot be read is reported as 0, lower than the other times here, which agrees
  // with its last place.
  EXPECT_EQ(records[3]["mtime_ms"], 0);
}

}  // namespace
}  // namespace pelbrook
