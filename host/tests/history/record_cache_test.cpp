/*
 * Checks that a listing reuses a remembered run record only while the files behind it are
 * unchanged. The folder tests write real runs, set their modification times back, and list them
 * through listed_local_run or listed_cloud_run with a cache that lives as long as the test. Two
 * listings that share the same head pointer show a cache hit, and a different pointer shows a
 * fresh read. The last test drives remember and find directly to pin down the size limits.
 */
#include "history/record_cache.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "../cloud/data_folder.hpp"
#include "cloud/store_artifact.hpp"
#include "history/cached_run_records.hpp"
#include "platform/file_entry.hpp"

namespace pelbrook {
namespace {

using testing::DataFolder;
using testing::kCandidate;
using testing::kOwner;
using testing::kRun;
using testing::set_mtime;
using testing::write_file;
namespace fs = std::filesystem;

// In seconds, while records tell milliseconds, so a run aged to this time lists as 1700000000000.
constexpr time_t kOld = 1'700'000'000;
// Far enough ahead that every file of the test counts as settled.
const auto kLater = std::chrono::system_clock::now() + std::chrono::hours(1);
const std::string kName = "apply_2026-01-02T03-04-05-678Z_0a1b2c3d";
const std::string kId = "0a1b2c3d-0000-4000-8000-0000000000a1";

// Goes through the real list writer, so the checks see the remembered head joined with the server
// id of that one listing.
Json record_of(const ListedRun& run) { return Json::parse(run_list_json({run}).text)[0]; }

// Sets a path's times back to kOld, as a foreign edit that hides itself would.
void age(const fs::path& path) { set_mtime(path, kOld); }

class RecordCacheListing : public DataFolder {
 protected:
  fs::path runs() const { return data() / "runs"; }
  fs::path run() const { return runs() / kName; }
  // A run folder with all its usual files, every time set back.
  void write_run() {
    write_file(run() / "result.json", R"({"status":"submitted"})");
    write_file(run() / "resume-tailoring/job-description.json", R"({"title":"Chef"})");
    write_file(run() / "resume-tailoring/tailored-resume.pdf", "%PDF resume");
    write_file(run() / "cover-letter-tailoring/cover-letter.pdf", "%PDF letter");
    // The times are set back only after the last write, because creating an entry updates the
    // modification time of its folder. The empty string stands for the run folder itself.
    for (const char* path :
         {"result.json", "resume-tailoring/job-description.json", "resume-tailoring/tailored-resume.pdf",
          "cover-letter-tailoring/cover-letter.pdf", "resume-tailoring", "cover-letter-tailoring", ""})
      age(run() / path);
  }
  // Opens the runs folder anew for each listing, so cache_ is what carries over from one call to
  // the next. The default time makes just-written files count as settled; pass the real time to
  // test the opposite.
  ListedRun listed(std::optional<std::string> id = kId, std::chrono::system_clock::time_point now = kLater) {
    auto folder = open_dir_no_follow(runs());
    EXPECT_TRUE(folder);
    return listed_local_run(folder->get(), runs(), LocalRunDir{kName, std::move(id)}, cache_, now);
  }
  RecordCache cache_;
};

// The server id is not part of the remembered record. The second listing passes no id and gets
// null, the third passes kId and gets it back, although the first two share one head.
TEST_F(RecordCacheListing, AnUnchangedRunIsServedFromTheCacheWithTheIdOfThisListing) {
  write_run();
  const ListedRun first = listed();
  EXPECT_EQ(cache_.size(), 1u);
  const ListedRun again = listed(std::nullopt);
  EXPECT_EQ(again.head, first.head) << "the remembered record, not a new one";
  EXPECT_EQ(record_of(again)["server_run_id"], nullptr);
  EXPECT_EQ(record_of(listed())["server_run_id"], kId);
  const Json record = record_of(again);
  EXPECT_EQ(record["result"], (Json{{"status", "submitted"}}));
  EXPECT_EQ(record["mtime_ms"], kOld * 1000);
  EXPECT_EQ(record["resume_pdf"], (run() / "resume-tailoring/tailored-resume.pdf").string());
}

// Most changes put the modification times back, so comparing those alone would miss them. Writing,
// renaming or setting times still moves the status-change time, which cannot be set back the same
// way.
TEST_F(RecordCacheListing, EveryChangeToWhatTheRecordTellsIsSeenEvenWithItsTimesPutBack) {
  struct Change {
    const char* what;
    std::function<void()> apply;
    std::function<void(const Json&)> expect;
  };
  const std::vector<Change> changes = {
      {"result rewritten in place, same size",
       [&] {
         // "submitted" and "withdrawn" both have nine letters, so the file size gives no hint
         // either.
         write_file(run() / "result.json", R"({"status":"withdrawn"})");
         age(run() / "result.json");
       },
       [](const Json& r) {
         EXPECT_EQ(r["result"], (Json{{"status", "withdrawn"}}));
       }},
      {"result replaced by a renamed file",
       [&] {
         // The rename puts another file under the old name, so the file's identity changes along
         // with its content.
         write_file(run() / "incoming", R"([1])");
         age(run() / "incoming");
         fs::rename(run() / "incoming", run() / "result.json");
         age(run());
       },
       [](const Json& r) { EXPECT_EQ(r["result"], Json::parse("[1]")); }},
      {"job description rewritten in place",
       [&] {
         // "Chef" and "Cook" are equally long, which again leaves the size the same.
         write_file(run() / "resume-tailoring/job-description.json", R"({"title":"Cook"})");
         age(run() / "resume-tailoring/job-description.json");
       },
       [](const Json& r) { EXPECT_EQ(r["job"]["title"], "Cook"); }},
      {"resume removed",
       [&] {
         fs::remove(run() / "resume-tailoring/tailored-resume.pdf");
         age(run() / "resume-tailoring");
       },
       [](const Json& r) { EXPECT_EQ(r["resume_pdf"], nullptr); }},
      {"cover letter replaced by a link",
       [&] {
         // The link leads to a file with the same text as the removed letter. The record must
         // still say null, since a linked document is not listed.
         write_file(outside() / "letter.pdf", "%PDF letter");
         fs::remove(run() / "cover-letter-tailoring/cover-letter.pdf");
         fs::create_symlink(outside() / "letter.pdf", run() / "cover-letter-tailoring/cover-letter.pdf");
         age(run() / "cover-letter-tailoring");
       },
       [](const Json& r) { EXPECT_EQ(r["cover_letter_pdf"], nullptr); }},
      {"documents folder replaced by a link to a copy",
       [&] {
         // The round begins with outside() removed, so it must be created before the folder can be
         // moved there.
         fs::create_directories(outside());
         fs::rename(run() / "resume-tailoring", outside() / "resume-tailoring");
         fs::create_directory_symlink(outside() / "resume-tailoring", run() / "resume-tailoring");
         age(run());
       },
       [](const Json& r) {
         // The moved files are unchanged and reachable through the link, so null in both places
         // shows that the linked folder is not followed.
         EXPECT_EQ(r["job"], nullptr);
         EXPECT_EQ(r["resume_pdf"], nullptr);
       }},
      {"run folder touched", [&] { set_mtime(run(), kOld + 60); },
       [](const Json& r) { EXPECT_EQ(r["mtime_ms"], (kOld + 60) * 1000); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // The folders start over for each change but cache_ does not, so a round must also cope with
    // what earlier rounds left in it.
    fs::remove_all(runs());
    fs::remove_all(outside());
    write_run();
    const ListedRun before = listed();
    // Without a proven cache hit here, the later check for a different head would pass even if
    // nothing were ever cached. Holding before also keeps its text alive, so a new record cannot
    // reuse the address.
    ASSERT_EQ(listed().head, before.head);
    change.apply();
    const ListedRun after = listed();
    EXPECT_NE(after.head, before.head);
    change.expect(record_of(after));
    EXPECT_EQ(listed().head, after.head) << "the new record is remembered in turn";
  }
}

// A file changed a moment ago could change again without its times showing it, so such a run is
// read but not remembered. The cache staying empty is the proof.
TEST_F(RecordCacheListing, ARunWrittenWithinTheSettleTimeIsReadEveryTime) {
  write_run();
  write_file(run() / "result.json", R"({"status":"running"})");
  const auto now = std::chrono::system_clock::now();
  EXPECT_EQ(record_of(listed(kId, now))["result"]["status"], "running");
  EXPECT_EQ(cache_.size(), 0u);
  // Its modification time set back does not settle it: the status-change time is now.
  age(run() / "result.json");
  listed(kId, now);
  EXPECT_EQ(cache_.size(), 0u);
}

// Lays out a cloud run as a stored document plus a state file that names its owner, candidate,
// stage and the document's SHA-256. Documents go through store_cloud_artifact, as real ones would,
// and are then aged.
class CloudRecordCache : public DataFolder {
 protected:
  fs::path pdf() const { return run_folder() / "resume-tailoring/tailored-resume.pdf"; }
  void store(const std::string& relative, const std::string& content) {
    auto stored = store_cloud_artifact(cloud_root(), request(relative, content), content);
    ASSERT_TRUE(stored) << stored.error();
    age(run_folder() / relative);
  }
  void write_run(const std::string& stage) {
    const std::string resume = "%PDF resume";
    store("resume-tailoring/tailored-resume.pdf", resume);
    const Json state{
        {"schema", 1},
        {"owner", kOwner},
        {"candidate_user_id", kCandidate},
        {"run_id", kRun},
        {"stage", stage},
        {"artifacts", {{{"path", "resume-tailoring/tailored-resume.pdf"}, {"sha256", sha256_text(resume)}}}}};
    store("cloud-state.json", state.dump());
    // Storing creates entries in both folders, so their times are set back last.
    for (const fs::path& folder : {run_folder() / "resume-tailoring", run_folder()}) age(folder);
  }
  // Gives nothing when the run is left out of the list. Otherwise the head is kept in heads_ in
  // listing order, so that a test can compare two listings by pointer.
  std::optional<Json> listed() {
    auto root = open_dir_no_follow(cloud_root());
    EXPECT_TRUE(root);
    const CloudRunFolder folder{run_folder().filename().string(), kRun};
    auto run = listed_cloud_run(root->get(), cloud_root(), kOwner, kCandidate, folder, cache_, kLater);
    if (!run) return std::nullopt;
    heads_.push_back(run->head);
    return record_of(*run);
  }
  RecordCache cache_;
  std::vector<std::shared_ptr<const std::string>> heads_;
};

TEST_F(CloudRecordCache, AChangedDocumentOrStateIsNeverServedOnItsOldRecord) {
  write_run("applying");
  ASSERT_TRUE(listed());
  EXPECT_EQ((*listed())["resume_pdf"], pdf().string());
  EXPECT_EQ(heads_[0], heads_[1]);

  // Both texts are 11 bytes long. The state file still holds the digest of the first one, so the
  // run stays listed but its resume turns null until write_run stores the matching text again.
  write_file(pdf(), "%PDF other!");  // the same size
  age(pdf());
  EXPECT_EQ((*listed())["resume_pdf"], nullptr);

  write_run("applied");
  EXPECT_EQ((*listed())["cloud_stage"], "applied");
  EXPECT_EQ((*listed())["resume_pdf"], pdf().string());

  // Only the candidate is exchanged and the rest of the state stays valid, so the missing run can
  // be put down to that one field.
  Json foreign = Json::parse(testing::read_file(run_folder() / "cloud-state.json"));
  foreign["candidate_user_id"] = kOwner;
  write_file(run_folder() / "cloud-state.json", foreign.dump());
  age(run_folder() / "cloud-state.json");
  EXPECT_FALSE(listed()) << "a state naming another candidate leaves the run out";
}

TEST(RecordCache, LimitsStartItOverAndALongRecordIsNeverKept) {
  // One stamp made of five numbers stands for one file. A lookup needs the same path and equal
  // stamps.
  const PathStamps stamps{FileStamp{1, 2, 3, 4, 5}};
  auto record = [](std::size_t size) { return CachedRecord{7, std::make_shared<const std::string>(size, 'x')}; };
  RecordCache by_count(2, 1'000, 1);
  by_count.remember("/a", stamps, record(10));
  by_count.remember("/b", stamps, record(10));
  // Remembering a known path again replaces its record, so the count stays at two and the limit is
  // not passed.
  by_count.remember("/b", stamps, record(10));
  EXPECT_EQ(by_count.size(), 2u);
  // A third path would exceed the limit of two. The cache does not drop a single old entry but
  // empties itself, then keeps the new one.
  by_count.remember("/c", stamps, record(10));
  EXPECT_EQ(by_count.size(), 1u);
  EXPECT_FALSE(by_count.find("/a", stamps));
  EXPECT_EQ(by_count.find("/c", stamps)->mtime_ms, 7);
  // A difference in the last number alone is a miss, and so is a file that had a stamp and now has
  // none.
  EXPECT_FALSE(by_count.find("/c", PathStamps{FileStamp{1, 2, 3, 4, 6}}));
  EXPECT_FALSE(by_count.find("/c", PathStamps{std::nullopt}));

  RecordCache by_bytes(100, 1'000, 1);
  // 101 bytes would fit the total of 1,000 easily, so a single record has a lower limit of its
  // own, and 100 bytes is still accepted.
  by_bytes.remember("/long", stamps, record(101));
  EXPECT_EQ(by_bytes.size(), 0u);
  for (const char* key : {"/a", "/b", "/c", "/d", "/e"}) by_bytes.remember(key, stamps, record(100));
  by_bytes.remember("/a", stamps, record(100));  // replacing counts its bytes once
  EXPECT_EQ(by_bytes.size(), 5u);
  by_bytes.remember("/f", stamps, record(100));
  EXPECT_EQ(by_bytes.size(), 6u);
  // Six records hold 600 bytes, and /g to /j bring them to exactly 1,000, which still fits. /k
  // would make 1,100, so the cache restarts with /k alone. Had replacing /a counted twice, the
  // restart would have come at /j and two entries would remain.
  for (const char* key : {"/g", "/h", "/i", "/j", "/k"}) by_bytes.remember(key, stamps, record(100));
  EXPECT_EQ(by_bytes.size(), 1u) << "the eleventh hundred bytes started it over";
}

}  // namespace
}  // namespace pelbrook
