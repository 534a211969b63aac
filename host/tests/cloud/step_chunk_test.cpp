/*
 * Checks that a chunk of run events is handed out only when its path, digest, run identity and
 * event numbers agree. A table drives step_events_fit_chunk directly; the fixture tests store a
 * document through store_cloud_artifact first and then read it back with load. That helper runs
 * the parsing reader and the text reader on one request and demands the same outcome from both.
 * The last tests go through the read_cloud_step_chunk command and compare its exact reply text.
 */
#include <gtest/gtest.h>

#include "cloud/step_chunk.hpp"
#include "cloud/store_artifact.hpp"
#include "data_folder.hpp"

namespace pelbrook {
namespace {

using testing::DataFolder;
using testing::kCandidate;
using testing::kOwner;
using testing::kRun;
namespace fs = std::filesystem;

// The number in the name fixes which events belong: chunk n takes seq (n - 1) * 100 + 1 to n *
// 100, so chunk 2 takes 101 to 200.
const std::string kChunk2 = "cloud-steps/0000000002.json";

// Takes Json values rather than integers, so that a case can pass a float, a text or a number too
// large for a signed type as seq.
Json events_of(std::initializer_list<Json> seqs) {
  Json events = Json::array();
  for (const Json& seq : seqs) events.push_back(Json{{"seq", seq}, {"kind", "step"}});
  return events;
}

TEST(StepEvents, EachEventMustBelongToTheChunkItIsIn) {
  Json hundred_and_one = Json::array();
  // i % 100 yields seq 101 to 200 and, for i = 100, 101 once more. Each seq fits chunk 2 and
  // repeats are allowed, so only the count of 101 events can cause the refusal.
  for (int i = 0; i < 101; ++i) hundred_and_one.push_back(Json{{"seq", 101 + (i % 100)}});
  Json hundred = hundred_and_one;
  hundred.erase(hundred.size() - 1);
  struct Case {
    std::string name;
    std::string path;
    Json events;
    bool fits;
  };
  // An empty list fits even chunk 0, since no event contradicts the path. The huge seq is 2^64 -
  // 1, which a cast to a signed 64-bit type would turn into -1.
  const std::vector<Case> cases = {
      {"101 and 200 in chunk 2", kChunk2, events_of({101, 200}), true},
      {"out of order and repeated", kChunk2, events_of({150, 101, 150}), true},
      {"100 is chunk 1", kChunk2, events_of({100}), false},
      {"201 is chunk 3", kChunk2, events_of({201}), false},
      {"1 in chunk 1", "cloud-steps/0000000001.json", events_of({1}), true},
      {"empty in chunk 0", "cloud-steps/0000000000.json", Json::array(), true},
      {"100 events", kChunk2, hundred, true},
      {"101 events", kChunk2, hundred_and_one, false},
      {"seq 0", "cloud-steps/0000000001.json", events_of({0}), false},
      {"negative seq", kChunk2, events_of({-150}), false},
      {"seq 1.0", "cloud-steps/0000000001.json", events_of({1.0}), false},
      {"seq as text", kChunk2, events_of({"150"}), false},
      {"no seq", kChunk2, Json::array({Json{{"kind", "step"}}}), false},
      {"not an object", kChunk2, Json::array({150}), false},
      {"events not an array", kChunk2, Json::object(), false},
      {"huge seq", kChunk2, events_of({Json(18446744073709551615ull)}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(step_events_fit_chunk(c.path, c.events), c.fits) << c.name;
}

class StepChunk : public DataFolder {
 protected:
  Json chunk(Json events = events_of({101, 102})) const {
    return Json{{"schema", 1},
                {"owner", kOwner},
                {"candidate_user_id", kCandidate},
                {"run_id", kRun},
                {"batch_id", "another-batch"},
                {"events", std::move(events)}};
  }
  // Stores the text under the chunk path and answers the request that reads it.
  ArtifactRequest put(const std::string& text, const std::string& path = kChunk2) {
    // The request carries the digest of this very text, so even damaged JSON is stored and gets
    // past the digest check to the parser.
    auto r = request(path, text);
    auto stored = store_cloud_artifact(cloud_root(), r, text);
    // ASSERT_TRUE returns without a value and cannot stand in a function that returns one, hence
    // EXPECT_TRUE.
    EXPECT_TRUE(stored) << stored.error();
    return r;
  }
  // The chunk as parsed; the reader that answers the page must give its very
  // text, or the same refusal.
  std::expected<Json, std::string> load(const ArtifactRequest& r) {
    auto loaded = load_cloud_step_chunk(cloud_root(), r);
    auto text = load_cloud_step_chunk_text(cloud_root(), r);
    EXPECT_EQ(text.has_value(), loaded.has_value());
    // EXPECT lets the code run on after a mismatch, so both results are tested again before a
    // value or an error is taken from them.
    if (loaded && text) {
      EXPECT_EQ(text->dump(), loaded->dump());
    } else if (!loaded && !text) {
      EXPECT_EQ(text.error(), loaded.error());
    }
    return loaded;
  }
};

TEST_F(StepChunk, AnIntactChunkOfThisRunComesBackWhole) {
  auto r = put(chunk().dump());
  auto loaded = load(r);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(*loaded, chunk());
}

TEST_F(StepChunk, TheDocumentMustNameThisRunWithSchemaOne) {
  std::string upper_run = kRun;
  for (char& c : upper_run) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string name;
    Json document;
  };
  auto with = [&](const char* key, Json value) {
    Json document = chunk();
    document[key] = std::move(value);
    return document;
  };
  auto without = [&](const char* key) {
    Json document = chunk();
    document.erase(key);
    return document;
  };
  // Each case spoils one thing in a chunk that would otherwise load. The JSON library compares 1.0
  // and 1 as equal, so schema 1.0 is refused only if the number's type is checked too.
  const std::vector<Case> cases = {
      {"schema 1.0", with("schema", 1.0)},
      {"schema 2", with("schema", 2)},
      {"schema as text", with("schema", "1")},
      {"no schema", without("schema")},
      {"run id in another case", with("run_id", upper_run)},
      {"owner of another run", with("owner", kCandidate)},
      {"candidate as a number", with("candidate_user_id", 7)},
      {"no events", without("events")},
      {"an event of chunk 3", with("events", events_of({201}))},
      {"an array at the top", Json::array({chunk()})},
  };
  for (const Case& c : cases) {
    auto loaded = load(put(c.document.dump()));
    ASSERT_FALSE(loaded) << c.name;
    EXPECT_EQ(loaded.error(), kStepIdentityMismatch) << c.name;
  }
}

TEST_F(StepChunk, ALoneSurrogateEscapeReadsAsTheReplacementCharacter) {
  std::string text = chunk().dump();
  // The raw string puts the six characters of the escape into the file, not an encoded character.
  // U+D83D is the first half of a pair with no second half; it must come back as U+FFFD, which is
  // EF BF BD in UTF-8.
  text.replace(text.find("another-batch"), 13, R"(batch \ud83d)");
  auto loaded = load(put(text));
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ((*loaded)["batch_id"], "batch \xEF\xBF\xBD");
}

TEST_F(StepChunk, DamagedOrUnprovedFilesGetTheirTexts) {
  auto not_json = put("{\"schema\":1,");
  EXPECT_EQ(load(not_json).error(), kInvalidStepFile);
  auto trailing = put(chunk().dump() + " x");
  EXPECT_EQ(load(trailing).error(), kInvalidStepFile);
  EXPECT_TRUE(load(put(chunk().dump() + " \n\t")));
  // The JSON library stops at a NUL as at the end: what follows must not pass.
  for (const std::string& tail : {std::string("\0", 1), std::string("\0garbage", 8), std::string(" \0 ", 3)}) {
    // The tails are built with explicit lengths, because a string made from a plain literal would
    // end at the first NUL.
    EXPECT_EQ(load(put(chunk().dump() + tail)).error(), kInvalidStepFile);
  }
  // The brackets balance, so only the depth is wrong. An array at the top that parses gives
  // kStepIdentityMismatch, so this error shows that the refusal comes while reading the JSON.
  auto deep = put(std::string(100'000, '[') + std::string(100'000, ']'));
  EXPECT_EQ(load(deep).error(), kInvalidStepFile);

  // The text is broken and the digest is wrong; the integrity error shows that the digest is
  // checked before parsing.
  auto wrong_digest = put("{\"schema\":1,");
  wrong_digest.sha256 = sha256_text("something else");
  EXPECT_EQ(load(wrong_digest).error(), kStepIntegrityFailed);
  auto not_a_chunk = put(chunk().dump(), "result.json");
  EXPECT_EQ(load(not_a_chunk).error(), kStepIntegrityFailed);
  auto bad_owner = put(chunk().dump());
  // The owner is changed only after storing, because the store itself refuses such an id.
  bad_owner.owner = "not-a-cloud-id";
  EXPECT_EQ(load(bad_owner).error(), kStepIntegrityFailed);
}

TEST_F(StepChunk, AFileReplacedBetweenTheTwoReadsIsNotParsed) {
  auto r = put(chunk().dump());
  // The check passed on the stored bytes; then someone replaces the file with
  // a well-formed chunk that the page never proved.
  ASSERT_TRUE(load(r));
  // Written straight to disk, past the store, so r still holds the digest of the old text. The
  // plain second read succeeds, which leaves step_chunk_from_bytes to compare the bytes it is
  // given with that digest.
  testing::write_file(run_folder() / kChunk2, chunk(events_of({150})).dump());
  auto second_read = read_stored_artifact(cloud_root(), r);
  ASSERT_TRUE(second_read);
  EXPECT_EQ(step_chunk_from_bytes(r, *second_read).error(), kStepIntegrityFailed);
}

TEST_F(StepChunk, TheCommandAnswersWithSortedCompactJson) {
  const std::string text = R"({"schema":1,"owner":")" + kOwner + R"(","run_id":")" + kRun +
                           R"(","candidate_user_id":")" + kCandidate +
                           R"(","events":[{"seq":102,"b":1,"a":2},{"seq":101}],"batch_id":"b-1","zeta":true})";
  auto r = put(text);
  auto answer = harness_.call("read_cloud_step_chunk", payload(r));
  ASSERT_TRUE(answer.ok) << answer.text;
  // Keys are sorted at both levels and the unknown key zeta is kept, but the events stay in file
  // order, 102 before 101.
  EXPECT_EQ(answer.text, R"({"batch_id":"b-1","candidate_user_id":")" + kCandidate +
                             R"(","events":[{"a":2,"b":1,"seq":102},{"seq":101}],"owner":")" + kOwner +
                             R"(","run_id":")" + kRun + R"(","schema":1,"zeta":true})");
}

TEST_F(StepChunk, TheCommandDecodesInOrderAndCreatesNothing) {
  Json lacking = payload(request(kChunk2, "x"));
  lacking.erase("candidateUserId");
  lacking.erase("sha256");
  // Two keys are missing and the error names candidateUserId, the one decoded first.
  EXPECT_EQ(harness_.call("read_cloud_step_chunk", lacking).text,
            "invalid args `candidateUserId` for command `read_cloud_step_chunk`: command read_cloud_step_chunk "
            "missing required key candidateUserId");
  Json null_digest = payload(request(kChunk2, "x"));
  null_digest["sha256"] = nullptr;
  EXPECT_EQ(harness_.call("read_cloud_step_chunk", null_digest).text,
            "invalid args `sha256` for command `read_cloud_step_chunk`: invalid type: null, expected a string");
  Json empty = Json{{"operatorUserId", ""}, {"candidateUserId", ""}, {"clientRunId", ""},
                    {"relativePath", ""},   {"sha256", ""},          {"extra", 1}};
  // Empty strings and an extra key decode without error, so the refusal comes from the integrity
  // check. A valid request for a file that is not there gets the same text below.
  auto answer = harness_.call("read_cloud_step_chunk", empty);
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text, kStepIntegrityFailed);
  EXPECT_EQ(harness_.call("read_cloud_step_chunk", payload(request(kChunk2, "x"))).text, kStepIntegrityFailed);
  EXPECT_FALSE(fs::exists(base_ / "xdg"));
}

}  // namespace
}  // namespace pelbrook
