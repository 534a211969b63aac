// Figures for the run history and the cloud store, each beside a baseline
// taken in the same run:
//   list_runs over 10,000 local run folders and 1,000 cloud runs of the
//   candidate (plus 5,000 of other candidates), warm cache, beside a plain
//   walk that lists and stats the same folders and a loop doing the same
//   reads, parses and hashes, all interleaved round by round;
//   save_cloud_artifact of 16 MiB from the page's JSON payload, with its parts,
//   beside sha256sum and cp of the same file.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cloud/artifact_rules.hpp"
#include "cloud/cloud_commands.hpp"
#include "cloud/digest_text.hpp"
#include "cloud/store_artifact.hpp"
#include "cloud/write_atomically.hpp"
#include "core/call_fixture.hpp"
#include "history/digest_cache.hpp"
#include "history/history_commands.hpp"
#include "history/list_runs.hpp"
#include "history/local_run_ids.hpp"
#include "history/local_runs.hpp"
#include "history/record_cache.hpp"
#include "ipc/arg_reader.hpp"
#include "ipc/page_payload.hpp"
#include "platform/dir_listing.hpp"
#include "platform/file_entry.hpp"

namespace fs = std::filesystem;
using namespace pelbrook;

namespace {

// These sizes also set the share of work: list_runs is asked for the local runs and the
// candidate's cloud runs, while the others are there to be passed over.
constexpr int kLocalRuns = 10'000;
constexpr int kCandidateCloudRuns = 1'000;
constexpr int kOtherCloudRuns = 5'000;
constexpr int kRepeats = 5;
const std::string kOwner = "11111111-2222-4333-8444-555555555555";
const std::string kCandidate = "66666666-7777-4888-8999-aaaaaaaaaaaa";

// 36 characters and the terminating zero fill the array exactly. uuid(0x10000002, 2) gives
// 10000002-0000-4000-8000-000000000002.
std::string uuid(std::uint32_t head, std::uint32_t tail) {
  char text[37];
  std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", head, tail);
  return text;
}

void write(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  // The stream is a temporary, so the file is flushed and closed when this statement ends, before
  // anyone reads or hashes it.
  std::ofstream(path, std::ios::binary).write(content.data(), content.size());
}

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// `measure` runs once and answers how many milliseconds the measured part took.
double median_of(int repeats, const std::function<double()>& measure) {
  std::vector<double> times;
  for (int i = 0; i < repeats; ++i) times.push_back(measure());
  std::sort(times.begin(), times.end());
  // The middle of the sorted times, index 1 of 3; for an even count it is the upper of the two.
  // `repeats` must be at least 1.
  return times[times.size() / 2];
}

// Clocks the whole of `work`. Where some preparation must stay off the clock, callers use
// median_of and time the inner part themselves.
double median_ms(int repeats, const std::function<void()>& work) {
  return median_of(repeats, [&] {
    const auto start = std::chrono::steady_clock::now();
    work();
    return ms_since(start);
  });
}

// The time includes starting a shell and the command's own process. A failing command is reported,
// but its time is still returned.
double shell_ms(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
  return ms_since(start);
}

// The generator is passed by reference and moves on with each document, so successive files differ
// in content and in digest.
std::string pseudo_pdf(std::mt19937& random, std::size_t size) {
  std::string content = "%PDF-1.7\n";
  while (content.size() < size) content.push_back(static_cast<char>(random()));
  return content;
}

// The data folder of a heavy user: local runs with their usual files, the
// candidate's cloud runs with proved PDFs, and other candidates' cloud runs.
Json build_history(const fs::path& data, const std::string& owner = kOwner,
                   const std::string& candidate_id = kCandidate) {
  // A fixed seed: each build of the history writes the same bytes, which keeps runs comparable.
  std::mt19937 random(7);
  Json ids = Json::array();
  // The 800 blanks stand inside an empty array, so the file gains size to read while remaining
  // valid JSON.
  const std::string result = R"({"status":"submitted","steps":[)" + std::string(800, ' ') + "]}";
  const std::string job = R"({"title":"Staff Engineer","company":"Acme","location":"Remote"})";
  for (int i = 0; i < kLocalRuns; ++i) {
    // The folder name carries only the first eight characters of the id, so the head must differ
    // for each run: i = 9999 gives 1000270f.
    const std::string id = uuid(0x10000000u + i, i);
    ids.push_back(id);
    const fs::path run = data / "runs" / ("apply_2026-01-02T03-04-05-678Z_" + id.substr(0, 8));
    write(run / "result.json", result);
    write(run / "resume-tailoring/job-description.json", job);
    write(run / "resume-tailoring/tailored-resume.pdf", "%PDF-1.7 small");
    write(run / "cover-letter-tailoring/cover-letter.pdf", "%PDF-1.7 small");
  }
  // Writes one cloud run. `n` fixes its run id, and the folder name joins owner, candidate and run
  // id, the same three values the state file repeats.
  auto cloud_run = [&](const std::string& candidate, int n, bool with_documents) {
    const std::string run_id = uuid(0x20000000u + n, n);
    const fs::path run = data / "cloud-runs" / ("cloud_" + owner + "_" + candidate + "_" + run_id);
    Json artifacts = Json::array();
    // Runs without documents get a state file with an empty artifact list and nothing else, which
    // is enough for a run that is meant to be skipped.
    if (with_documents) {
      for (const char* path : {"resume-tailoring/tailored-resume.pdf", "cover-letter-tailoring/cover-letter.pdf"}) {
        const std::string pdf = pseudo_pdf(random, 60 * 1024);
        write(run / path, pdf);
        // The digest is taken from the very bytes just written, so hashing the file later gives
        // the recorded value.
        artifacts.push_back(Json{{"path", path}, {"sha256", sha256_text(pdf)}});
      }
      write(run / "result.json", result);
      write(run / "resume-tailoring/job-description.json", job);
    }
    write(run / "cloud-state.json", Json{{"schema", 1},
                                         {"owner", owner},
                                         {"candidate_user_id", candidate},
                                         {"run_id", run_id},
                                         {"status", "completed"},
                                         {"artifacts", artifacts}}
                                        .dump());
  };
  for (int i = 0; i < kCandidateCloudRuns; ++i) cloud_run(candidate_id, i, true);
  // Run numbers continue at 1,000, so no run id repeats one of the candidate's. The tail of the
  // candidate id is i, which gives each of these runs a candidate of its own.
  for (int i = 0; i < kOtherCloudRuns; ++i) cloud_run(uuid(0x30000000u + i % 50, i), kCandidateCloudRuns + i, false);
  return ids;
}

// Lists both folders and stats every entry: the least any listing must do.
std::size_t plain_walk(const fs::path& data) {
  std::size_t seen = 0;
  for (const char* folder : {"runs", "cloud-runs"}) {
    const std::string root = (data / folder).string();
    DIR* stream = ::opendir(root.c_str());
    // A folder that cannot be opened adds nothing to the count.
    if (stream == nullptr) continue;
    while (const dirent* entry = ::readdir(stream)) {
      struct stat info;
      // The stat is relative to the open folder, so no path is built for each entry, and a
      // symbolic link is examined itself rather than its target. Nothing filters the names, so the
      // entries for the folder and its parent are counted too.
      if (::fstatat(::dirfd(stream), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) ++seen;
    }
    ::closedir(stream);
  }
  return seen;
}

// A file that cannot be opened reads as an empty string, which the parses below turn into a
// discarded value.
std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The same work list_runs must do, written plainly: walk both folders, read
// and parse each local run's result.json and job description, and for each
// cloud run read its state and hash every PDF it proves.
std::size_t same_work_walk(const fs::path& data) {
  // Adds one for each thing that checked out. With the built history that is 10,000 local runs,
  // 1,000 cloud results and 2,000 matching PDFs, 13,000 in all; a lower figure means some data was
  // missing or did not match.
  std::size_t records = 0;
  for (const auto& run : fs::directory_iterator(data / "runs")) {
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, so one
    // broken file does not end the walk.
    const Json result = Json::parse(read_whole(run.path() / "result.json"), nullptr, false);
    const Json job = Json::parse(read_whole(run.path() / "resume-tailoring/job-description.json"), nullptr, false);
    records += !result.is_discarded() && !job.is_discarded();
  }
  for (const auto& run : fs::directory_iterator(data / "cloud-runs")) {
    const Json state = Json::parse(read_whole(run.path() / "cloud-state.json"), nullptr, false);
    // Runs of other candidates cost one small read and parse; their folders hold nothing else to
    // look at.
    if (state.is_discarded() || state.value("candidate_user_id", "") != kCandidate) continue;
    const Json result = Json::parse(read_whole(run.path() / "result.json"), nullptr, false);
    records += !result.is_discarded();
    for (const Json& artifact : state["artifacts"]) {
      records += sha256_text(read_whole(run.path() / artifact["path"].get<std::string>())) == artifact["sha256"];
    }
  }
  return records;
}

// One harness serves both command groups, so the history and the store benches can share it.
std::vector<CommandEntry> bench_commands() {
  std::vector<CommandEntry> all = history_commands();
  for (const CommandEntry& entry : cloud_commands()) all.push_back(entry);
  return all;
}

// Builds the history, takes one listing with empty caches, then times the command, its parts and
// the baselines in turn. The parts are measured on their own, so their medians need not add up
// exactly to the command's.
void bench_list_runs(const fs::path& base, testing::CommandHarness& harness) {
  const fs::path data = base / "xdg" / "com.pelbrook.desktop";
  std::printf("building %d local runs, %d cloud runs of the candidate, %d of others ...\n", kLocalRuns,
              kCandidateCloudRuns, kOtherCloudRuns);
  const Json ids = build_history(data);
  const Json query{{"operatorUserId", kOwner}, {"candidateUserId", kCandidate}, {"localRunIds", ids}};
  // The listing trusts a remembered digest only for files written two seconds or more ago; a
  // user's stored PDFs are older than that.
  std::this_thread::sleep_for(kStampSettle);
  // Brings the folder entries into the system's cache first. The listing that follows is therefore
  // cold only in what the process itself remembers.
  plain_walk(data);
  const auto cold_start = std::chrono::steady_clock::now();
  auto first = harness.call("list_runs", query);
  const double cold_ms = ms_since(cold_start);
  // Without a working listing none of the figures below would mean anything, so the bench stops
  // here.
  if (!first.ok) {
    std::fprintf(stderr, "list_runs failed: %s\n", first.text.c_str());
    std::exit(1);
  }
  const std::size_t records = Json::parse(first.text).size();
  RunListQuery routine_query{kOwner, kCandidate, ids.get<std::vector<std::string>>()};
  // The same query without local run ids, for timing the cloud runs apart from the matching of
  // 10,000 ids.
  RunListQuery cloud_query{kOwner, kCandidate, std::nullopt};
  // Kept for the last figure, which turns these records into the reply's text without listing
  // again.
  const auto listing = list_runs_in(data, routine_query);
  std::size_t walked = 0;
  std::size_t same_work = 0;
  // Each round times every figure once, in an order that turns by one each round, so that
  // neither side always runs first or right after the other.
  std::vector<std::pair<std::vector<double>, std::function<void()>>> figures = {
      {{}, [&] { harness.call("list_runs", query); }},
      {{}, [&] { (void)list_runs_in(data, routine_query); }},
      {{}, [&] { (void)list_runs_in(data, cloud_query); }},
      {{}, [&] { walked = plain_walk(data); }},
      {{}, [&] { same_work = same_work_walk(data); }},
      {{}, [&] { (void)list_local_runs(data / "runs", *routine_query.local_run_ids); }},
      {{}, [&] { (void)run_list_json(*listing); }},
  };
  for (int round = 0; round < kRepeats * 3; ++round) {
    for (std::size_t i = 0; i < figures.size(); ++i) {
      // Round 0 runs figures 0 to 6, round 1 runs 1 to 6 and then 0. Over 15 rounds each of the
      // seven goes first at least twice. `times` refers to the vector inside `figures`, so the
      // push below is kept.
      auto& [times, work] = figures[(i + round) % figures.size()];
      const auto start = std::chrono::steady_clock::now();
      work();
      times.push_back(ms_since(start));
    }
  }
  auto median_of_figure = [&](std::size_t i) {
    // Sorts a copy, leaving the recorded times in round order; of 15 times it answers the one at
    // index 7.
    std::vector<double> times = figures[i].first;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  };
  // The numbers are positions in the `figures` list above: a figure inserted or moved there must
  // be renumbered here, or a time is printed under the wrong label.
  const double list_ms = median_of_figure(0);
  const double routine_ms = median_of_figure(1);
  const double cloud_ms = median_of_figure(2);
  const double walk_ms = median_of_figure(3);
  const double same_work_ms = median_of_figure(4);
  const double scan_ms = median_of_figure(5);
  const double write_ms = median_of_figure(6);
  std::printf("\nlist_runs (median of %d interleaved rounds, warm file cache)\n", kRepeats * 3);
  std::printf("  first listing of the process %7.1f ms  (every proved PDF hashed once)\n", cold_ms);
  std::printf(
      "  list_runs command          %9.1f ms  (%zu records, %zu bytes of reply, %zu digests and %zu records "
      "remembered)\n",
      list_ms, records, first.text.size(), listing_digest_cache().size(), listing_record_cache().size());
  std::printf("    listing routine          %9.1f ms  (reading and sorting, one blocking job)\n", routine_ms);
  std::printf("      of it the cloud runs   %9.1f ms\n", cloud_ms);
  std::printf("      of it the runs folder  %9.1f ms  (listing it and matching the ids)\n", scan_ms);
  // The difference of two medians rather than a time of its own, so noise between rounds shows up
  // here.
  std::printf("    decoding and reply       %9.1f ms  (the rest: ids in, records to JSON)\n", list_ms - routine_ms);
  std::printf("      of it the reply's text %9.1f ms\n", write_ms);
  std::printf("  baseline: list + stat walk %9.1f ms  (%zu entries)\n", walk_ms, walked);
  std::printf("  baseline: the same work    %9.1f ms  (read + parse each result, hash each proved PDF: %zu)\n",
              same_work_ms, same_work);
  std::printf("  ratio to the walk          %9.1f x   (goal: 2 x or less)\n", list_ms / walk_ms);
  std::printf("  ratio to the same work     %9.1f x\n", list_ms / same_work_ms);
}

// Follows one artifact of the largest size through each stage of saving, then through the whole
// command. The order matters: parsing supplies the payload, decoding the bytes, and the first
// store creates the folder that the bare write needs.
void bench_save(const fs::path& base, testing::CommandHarness& harness) {
  std::mt19937 random(11);
  // Exactly the limit, so this is the largest artifact that still fits within it.
  std::string content(kMaxCloudArtifactBytes, '\0');
  for (char& c : content) c = static_cast<char>(random());
  const std::string digest = sha256_text(content);
  const ArtifactRequest request{kOwner, kCandidate, uuid(0x40000000u, 1), "resume-tailoring/tailored-resume.pdf",
                                digest};
  // The page's payload as text: an array of 16,777,216 numbers.
  std::string text = R"({"operatorUserId":")" + request.owner + R"(","candidateUserId":")" + request.candidate +
                     R"(","clientRunId":")" + request.run + R"(","relativePath":")" + request.relative_path +
                     R"(","sha256":")" + digest + R"(","bytes":[)";
  // Random bytes need about 2.6 digits each, and a comma: the array comes to roughly 60 million
  // characters for 16 MiB of content.
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (i) text.push_back(',');
    text += std::to_string(static_cast<unsigned char>(content[i]));
  }
  text += "]}";

  const fs::path cloud_root = base / "xdg" / "com.pelbrook.desktop" / "cloud-runs";
  const fs::path target = artifact_path(cloud_root, request);
  Payload payload;
  // The payload of the last repeat stays and feeds all the measurements below.
  const double parse_ms = median_ms(3, [&] { payload = parse_page_payload(text); });
  const double release_ms = median_of(3, [&] {
    // Copied before the clock starts, so that only the release of the 16 million parsed numbers is
    // timed.
    Json copy = std::get<Json>(payload);
    const auto start = std::chrono::steady_clock::now();
    copy = Json();
    return ms_since(start);
  });
  std::vector<std::uint8_t> bytes;
  // The decoded bytes are kept: the digest, store and write figures all work on them without
  // decoding again.
  const double decode_ms =
      median_ms(3, [&] { bytes = *ArgReader("save_cloud_artifact", payload).byte_array("bytes"); });
  const double digest_ms = median_ms(3, [&] { sha256_text(byte_view(bytes)); });
  const double store_ms = median_ms(3, [&] {
    // Each repeat must find no file, or it would measure the unchanged-content case, which has its
    // own figure below. The removal is inside the timed span here.
    fs::remove(target);
    store_cloud_artifact(cloud_root, request, byte_view(bytes));
  });
  // Opened only now, because storing above has created the parent folder.
  auto folder = open_dir_no_follow(target.parent_path());
  const double write_ms = median_ms(3, [&] {
    fs::remove(target);
    (void)write_file_atomically(folder->get(), "bench.part", byte_view(bytes), target.filename());
  });
  // Times the call alone, with the removal and the payload copy off the clock, unlike the store
  // figure above.
  const double command_ms = median_of(3, [&] {
    fs::remove(target);
    Payload copy = payload;  // the call consumes its payload; copied before the clock starts
    const auto start = std::chrono::steady_clock::now();
    auto answer = harness.call("save_cloud_artifact", std::move(copy));
    if (!answer.ok) std::fprintf(stderr, "save failed: %s\n", answer.text.c_str());
    return ms_since(start);
  });
  // Nothing is removed here: the file left by the last save is still in place, so the command
  // meets content equal to its own.
  const double unchanged_ms = median_of(3, [&] {
    Payload copy = payload;
    const auto start = std::chrono::steady_clock::now();
    harness.call("save_cloud_artifact", std::move(copy));
    return ms_since(start);
  });

  const std::string copy_target = (base / "copy.pdf").string();
  // The baselines read the file the last save left, so they must run before anything removes it.
  // The quotes keep a path with spaces in one piece.
  const double sha256sum_ms = median_ms(3, [&] { shell_ms("sha256sum '" + target.string() + "' >/dev/null"); });
  const double cp_ms = median_ms(3, [&] { shell_ms("cp '" + target.string() + "' '" + copy_target + "'"); });
  // Syncing only the copy makes this the closer match to a save, which also waits for the disk.
  const double cp_sync_ms = median_ms(
      3, [&] { shell_ms("cp '" + target.string() + "' '" + copy_target + "' && sync '" + copy_target + "'"); });

  std::printf("\nsave_cloud_artifact of 16 MiB (median of 3)\n");
  std::printf("  payload text -> JSON (framework's parse) %8.1f ms  (%zu bytes of JSON)\n", parse_ms, text.size());
  std::printf("  command, decoded payload to stored file  %8.1f ms\n", command_ms);
  std::printf("    argument decoding (16M numbers->bytes) %8.1f ms\n", decode_ms);
  std::printf("    digest (SHA-256)                       %8.1f ms\n", digest_ms);
  std::printf("    write (temp, fsync, rename, dir fsync) %8.1f ms\n", write_ms);
  std::printf("    store routine (checks+digest+write)    %8.1f ms\n", store_ms);
  std::printf("    releasing the parsed payload           %8.1f ms  (before the reply)\n", release_ms);
  std::printf("  same content again (read and compare)    %8.1f ms  (decode included)\n", unchanged_ms);
  std::printf("  baseline: sha256sum of the file          %8.1f ms  (process start included)\n", sha256sum_ms);
  std::printf("  baseline: cp of the file                 %8.1f ms  (no fsync)\n", cp_ms);
  std::printf("  baseline: cp + sync of the copy          %8.1f ms\n", cp_sync_ms);
}

// A step chunk of 100 large events, as near 16 MiB as allowed: the command in
// this process, from the call to its reply's text, beside parsing the text.
void bench_step_chunk(testing::CommandHarness& harness) {
  // A run id of its own, with tail 2, keeps the chunk out of the folder that bench_save filled.
  const std::string run = uuid(0x40000000u, 2);
  Json chunk{{"schema", 1}, {"owner", kOwner}, {"candidate_user_id", kCandidate}, {"run_id", run}};
  // Sizes 100 equal events to fit the limit: (16,777,216 - 4,096) / 100 - 64 gives 167,667
  // characters each, 16,766,700 together. The remaining 10,516 bytes leave room for the keys and
  // numbers around them.
  const std::string filler((kMaxCloudArtifactBytes - 4096) / 100 - 64, 'x');
  for (int seq = 1; seq <= 100; ++seq)
    chunk["events"].push_back(Json{{"seq", seq}, {"kind", "step"}, {"detail", filler}});
  const std::string text = chunk.dump();
  // Saving and reading name the artifact with the same fields; saving only adds the bytes.
  const Json artifact{{"operatorUserId", kOwner},
                      {"candidateUserId", kCandidate},
                      {"clientRunId", run},
                      {"relativePath", "cloud-steps/0000000001.json"},
                      {"sha256", sha256_text(text)}};
  Json save = artifact;
  // Handed over as one binary value, so storing the chunk skips the array of numbers that
  // bench_save decodes.
  save["bytes"] = Json::binary(std::vector<std::uint8_t>(text.begin(), text.end()));
  // The timed reads need the stored chunk, so a failed save ends this part alone and leaves the
  // earlier figures standing.
  if (auto saved = harness.call("save_cloud_artifact", save); !saved.ok) {
    std::fprintf(stderr, "storing the step chunk failed: %s\n", saved.text.c_str());
    return;
  }
  std::size_t reply_size = 0;
  const double read_ms =
      median_ms(3, [&] { reply_size = harness.call("read_cloud_step_chunk", artifact).text.size(); });
  const double digest_ms = median_ms(3, [&] { sha256_text(text); });
  const double parse_ms = median_ms(3, [&] { (void)Json::parse(text).size(); });
  // Parsed once off the clock, so that the next figure covers only the writing.
  Json parsed = Json::parse(text);
  const double dump_ms = median_ms(3, [&] { (void)parsed.dump().size(); });
  std::printf("\nread_cloud_step_chunk of %zu bytes in this process (median of 3)\n", text.size());
  std::printf("  command, call to reply text              %8.1f ms  (%zu bytes of reply)\n", read_ms, reply_size);
  std::printf("    one SHA-256 of the file                %8.1f ms\n", digest_ms);
  std::printf("    parsing the text (JSON library)        %8.1f ms\n", parse_ms);
  std::printf("    writing the value again                %8.1f ms\n", dump_ms);
}

// For the page-level benches: the same heavy data folder under `xdg`, with the
// local run ids the page sends in xdg/ids.json; optionally for a given
// operator and candidate (a signed-in demo account).
void make_history(const fs::path& xdg, const std::string& owner = kOwner, const std::string& candidate = kCandidate) {
  const Json ids = build_history(xdg / "com.pelbrook.desktop", owner, candidate);
  // The ids lie beside the data folder in the form of a complete list_runs query, so a reader can
  // send the file's content as it is.
  std::ofstream(xdg / "ids.json") << Json{
      {"operatorUserId", owner},
      {"candidateUserId", candidate},
      {"localRunIds", ids}}.dump();
}

// The list_runs command in this process over `xdg`, warm: prints its median in ms.
void time_list(const fs::path& xdg) {
  ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
  // Written by make-history, which must have run on this folder before.
  std::ifstream in(xdg / "ids.json");
  const Json query = Json::parse(in);
  testing::CommandHarness harness(bench_commands());
  // This first call fills the caches of this process; without it the first of the three timed
  // calls would also pay for hashing the PDFs.
  harness.call("list_runs", query);
  std::printf("%.2f\n", median_ms(3, [&] { harness.call("list_runs", query); }));
}

}  // namespace

// Runs both parts, or only the one named: store_bench [list|save],
// or for the page-level benches: store_bench make-history <folder> [owner candidate],
// store_bench time-list <folder>
int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  // These two modes work in the folder they are given and return before the temporary one is made,
  // so the history stays for later runs.
  if ((only == "make-history" || only == "time-list") && argc > 2) {
    if (only == "time-list")
      time_list(argv[2]);
    else if (argc > 4)
      make_history(argv[2], argv[3], argv[4]);
    else
      make_history(argv[2]);
    return 0;
  }
  // An unset and an empty TMPDIR both fall back to /tmp.
  const char* tmp = std::getenv("TMPDIR");
  // The process id keeps two benches running at once out of each other's data; leftovers under a
  // reused id are removed next.
  const fs::path base = fs::path(tmp && *tmp ? tmp : "/tmp") / ("pelbrook-store-bench-" + std::to_string(::getpid()));
  fs::remove_all(base);
  fs::create_directories(base);
  ::setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
  {
    // Lives in a block of its own, so the harness is gone before its data folder is deleted. It is
    // made after XDG_DATA_HOME points at that folder.
    testing::CommandHarness harness(bench_commands());
    if (only.empty() || only == "list") bench_list_runs(base, harness);
    if (only.empty() || only == "save") bench_save(base, harness);
    // The step chunk has no name of its own and runs along with `save`.
    if (only.empty() || only == "save") bench_step_chunk(harness);
  }
  fs::remove_all(base);
  return 0;
}
