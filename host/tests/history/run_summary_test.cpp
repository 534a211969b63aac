/*
 * Pins down the exact JSON text of the run list and the order of its runs. A RunSummary becomes a
 * ListedRun through listed_run, and run_list_json writes a list of those, while run_summary_json
 * writes a single summary directly. The tests compare whole texts or pieces of them, so a change
 * in key order, null handling or escaping shows up at once.
 */
#include <gtest/gtest.h>

#include "history/run_summary.hpp"

namespace pelbrook {
namespace {

// Sets only the name and time. The other fields keep their defaults, which are written as null.
RunSummary run(std::string name, std::int64_t mtime_ms) {
  RunSummary summary;
  summary.name = std::move(name);
  summary.mtime_ms = mtime_ms;
  return summary;
}

TEST(RunSummaries, EveryKeyIsWrittenAndAbsentValuesAreNull) {
  RunSummary local = run("apply_x_0a1b2c3d", 5);
  local.run_dir = "/data/runs/apply_x_0a1b2c3d";
  // A job with some texts missing is still an object with null inside, unlike an absent result,
  // which is null as a whole.
  local.job = JobSummary{"Engineer", std::nullopt, std::nullopt};
  // The records' own keys keep their contract order; only parsed values are sorted.
  EXPECT_EQ(run_list_json({listed_run(local)}).text,
            R"([{"run_dir":"/data/runs/apply_x_0a1b2c3d","name":"apply_x_0a1b2c3d","result":null,"mtime_ms":5,)"
            R"("job":{"title":"Engineer","company":null,"location":null},"resume_pdf":null,"cover_letter_pdf":null,)"
            R"("cloud_run_id":null,"cloud_status":null,"cloud_stage":null,"server_run_id":null}])");
  EXPECT_EQ(run_list_json({}).text, "[]");
}

// The counts lie just below, at and just above 256, plus one far beyond, so a comma lost or
// doubled where two slices meet would show. The expected text simply joins the single summaries.
TEST(RunSummaries, ALongListIsWrittenInSlicesThatKeepItsOrder) {
  for (const std::size_t count : {255u, 256u, 257u, 1'000u}) {
    std::vector<ListedRun> runs;
    std::string expected = "[";
    for (std::size_t i = 0; i < count; ++i) {
      RunSummary summary = run("run-" + std::to_string(i), static_cast<std::int64_t>(i));
      // The server id is held apart from the head in a ListedRun, so a different id per run proves
      // that each head gets its own id back.
      summary.server_run_id = "id-" + std::to_string(i);
      // The text must be taken before the next line moves the summary away.
      expected += (i > 0 ? "," : "") + run_summary_json(summary).text;
      runs.push_back(listed_run(std::move(summary)));
    }
    EXPECT_EQ(run_list_json(runs).text, expected + "]") << count << " runs";
  }
}

// The tab, the quotes and the control character 1 are escaped. The two UTF-8 bytes of the accented
// letter, the slash and the character 7f pass through unchanged.
TEST(RunSummaries, TextsAreEscapedOnlyWhereJsonNeedsIt) {
  RunSummary odd = run("tab\there \"quoted\" caf\xc3\xa9 a/b \x01 \x7f", -1);
  odd.result = Json::parse(R"({"b":1,"B":2,"a":[3,{"z":1,"y":2}]})");
  const std::string text = run_summary_json(odd).text;
  EXPECT_NE(text.find(R"("name":"tab\there \"quoted\" caf)"
                      "\xc3\xa9"
                      R"( a/b \u0001 )"
                      "\x7f\""),
            std::string::npos)
      << text;
  // Keys are sorted by byte value, so "B" comes before "a", and the sorting reaches into objects
  // inside arrays.
  EXPECT_NE(text.find(R"("result":{"B":2,"a":[3,{"y":2,"z":1}],"b":1})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("mtime_ms":-1)"), std::string::npos);
}

TEST(RunSummaries, NewestFirstWithEqualTimesInDiscoveryOrder) {
  std::vector<ListedRun> runs;
  // The order of this table is the discovery order. The name travels in server_run_id merely as a
  // label, and the head can stay null because sorting needs only the time.
  for (auto [name, time] : std::vector<std::pair<std::string, std::int64_t>>{{"local-a", 10},
                                                                             {"local-b", 0},
                                                                             {"local-c", 20},
                                                                             {"local-d", 10},
                                                                             {"cloud-e", 10},
                                                                             {"cloud-f", 0},
                                                                             {"cloud-g", 30}})
    runs.push_back(ListedRun{time, nullptr, name});
  sort_listed_runs(runs);
  std::vector<std::string> names;
  for (const ListedRun& r : runs) names.push_back(*r.server_run_id);
  // The three runs with time 10 keep their order a, d, e and the two with time 0 keep b, f, so the
  // sort has to be stable.
  EXPECT_EQ(names,
            (std::vector<std::string>{"cloud-g", "local-c", "local-a", "local-d", "cloud-e", "local-b", "cloud-f"}));
}

// A value of another type, such as the number 7, counts as absent. A document that is not an
// object gives three absent texts instead of an error.
TEST(RunSummaries, JobSummaryTakesOnlyTexts) {
  auto job = job_summary_of(Json::parse(R"({"title":"Chef","company":7})"));
  EXPECT_EQ(job.title, "Chef");
  EXPECT_EQ(job.company, std::nullopt);
  EXPECT_EQ(job.location, std::nullopt);
  auto of_array = job_summary_of(Json::array());
  EXPECT_FALSE(of_array.title || of_array.company || of_array.location);
}

}  // namespace
}  // namespace pelbrook
