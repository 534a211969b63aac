/*
 * Checks how a run folder on disk is tied to a server run id. Two pickers turn a text into an
 * eight-digit prefix or into nothing: one reads the head of a UUID, the other the tail of a folder
 * name. RunIdMatcher is built from the known ids and then asked about folder names, where a
 * whole-name match comes before a prefix match.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "history/local_run_ids.hpp"

namespace pelbrook {
namespace {

using Expect = std::optional<std::string>;
using Table = std::vector<std::pair<std::string, Expect>>;

// The picker is a template parameter, so its result type is open as long as it tests like an
// optional and converts to std::string.
template <class Pick>
void expect_picks(Pick pick, const Table& cases) {
  for (const auto& [text, expected] : cases) {
    auto picked = pick(text);
    EXPECT_EQ(picked ? Expect(std::string(*picked)) : std::nullopt, expected) << text;
  }
}

// Length alone does not decide. The two entries with a misplaced hyphen are still 36 characters
// long, and one capital digit at the end is enough for a refusal.
TEST(LocalRunIds, CanonicalUuidPrefixNeedsTheLowerCaseHyphenatedForm) {
  expect_picks(canonical_uuid_prefix, {
                                          {"0a1b2c3d-4e5f-4a6b-8c7d-0123456789ab", "0a1b2c3d"},
                                          {"0a1b2c3d-4e5f-4a6b-8c7d-0123456789aB", std::nullopt},
                                          {"{0a1b2c3d-4e5f-4a6b-8c7d-0123456789a}", std::nullopt},
                                          {"0a1b2c3d4e5f4a6b8c7d0123456789ab", std::nullopt},
                                          {"0a1b2c3-d4e5f-4a6b-8c7d-0123456789ab", std::nullopt},
                                          {"0a1b2c3d--4e5f4a6b-8c7d-0123456789ab", std::nullopt},
                                          {"0a1b2c3d-4e5f-4a6b-8c7d-0123456789abc", std::nullopt},
                                          {"apply_2026-01-02T03-04-05-678Z_0a1b2c3d", std::nullopt},
                                      });
}

// The part between apply_ and the last underscore may be empty or hold underscores itself. In
// apply_0a1b2c3d one underscore would have to serve as both, so it gives nothing.
TEST(LocalRunIds, RunFolderId8IsTheLowerHexTailAfterTheLastUnderscore) {
  expect_picks(run_folder_id8, {
                                   {"apply_2026-01-02T03-04-05-678Z_0a1b2c3d", "0a1b2c3d"},
                                   {"apply_lane_2_x_0a1b2c3d", "0a1b2c3d"},
                                   {"apply__0a1b2c3d", "0a1b2c3d"},
                                   {"apply_0a1b2c3d", std::nullopt},
                                   {"apply_x_0A1B2C3D", std::nullopt},
                                   {"apply_x_0a1b2c3", std::nullopt},
                                   {"apply_x_0a1b2c3d4", std::nullopt},
                                   {"apply_x_", std::nullopt},
                                   {"Apply_x_0a1b2c3d", std::nullopt},
                                   {"cloud_x_0a1b2c3d", std::nullopt},
                                   {"run_x_0a1b2c3d", std::nullopt},
                               });
}

TEST(LocalRunIds, FoldersMatchByNameFirstThenByAnUnambiguousPrefix) {
  const std::string one = "0a1b2c3d-0000-4000-8000-000000000001";
  const std::string two = "0a1b2c3d-0000-4000-8000-000000000002";
  const std::string lone = "ffffffff-0000-4000-8000-000000000003";
  const std::string upper = "EEEEEEEE-0000-4000-8000-000000000004";
  const std::string folder_name = "apply_2026_0a1b2c3d";
  const std::vector<std::string> ids = {one, two, lone, lone, upper, folder_name};
  const RunIdMatcher matcher(ids);

  // The two optionals keep two answers apart. An empty outer one means the folder matches no id,
  // while a set outer one with an empty inner one means it matches but no single id can be named.
  auto server_id = [&](const std::string& name) -> std::optional<Expect> {
    auto match = matcher.match(name);
    if (!match) return std::nullopt;
    return match->server_run_id;
  };
  auto matched = [](Expect id) { return std::optional<Expect>(std::move(id)); };
  EXPECT_EQ(server_id("apply_x_ffffffff"), matched(lone)) << "an id given twice is not ambiguous with itself";
  EXPECT_EQ(server_id("apply_x_0a1b2c3d"), matched(std::nullopt)) << "two ids share the prefix";
  // This name also ends in 0a1b2c3d, the prefix shared by two ids, so only the comparison of whole
  // names can yield an id here.
  EXPECT_EQ(server_id(folder_name), matched(folder_name)) << "the name match wins over the prefix";
  EXPECT_EQ(server_id(upper), matched(upper)) << "an upper-case id matches only directly";
  EXPECT_EQ(server_id("apply_x_eeeeeeee"), std::nullopt);
  EXPECT_EQ(server_id("apply_x_12345678"), std::nullopt);
  EXPECT_EQ(server_id("apply_x_0A1B2C3D"), std::nullopt);
}

}  // namespace
}  // namespace pelbrook
