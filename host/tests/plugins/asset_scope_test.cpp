/*
 * Checks which files the page may load and how they are answered. build_asset_scope turns folder
 * patterns and a data folder into an AssetScope, open_asset decides on a request with status 200,
 * 403 or 404, and answer_asset makes the reply, whole or in part. read_large_asset applies the
 * same scope to files that are handed over in one piece, and a command exposes it to the page. The
 * last test covers the parsing of range headers alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "../core/call_fixture.hpp"
#include "app/plugins/asset/asset_commands.hpp"
#include "app/plugins/asset/asset_file.hpp"
#include "app/plugins/asset/byte_range.hpp"
#include "app/plugins/asset/large_asset.hpp"
#include "plugin_fixture.hpp"

namespace pelbrook::testing {
namespace {

// The page's form of an asset address: encodeURIComponent of the path.
std::string asset_request(const fs::path& path) {
  // The slashes of the path are escaped as well, so /data/x becomes /%2Fdata%2Fx.
  std::string out = "/";
  // The byte must be unsigned: isalnum is not defined for negative values, and a signed byte above
  // 7F would print as more than two hex digits.
  for (unsigned char c : path.string()) {
    if (std::isalnum(c) || std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two digits and the closing zero.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}

// $APPDATA stands for the data folder given to build_asset_scope, so the same patterns work for
// each folder a test chooses.
const FileScope kRunFolders{{"$APPDATA/runs/**", "$APPDATA/cloud-runs/**"}, {}, false};

class AssetScopeTest : public ::testing::Test {
 protected:
  // Builds files inside and outside the run folders, then links that cross the border in both
  // forms, symbolic and hard. The link same-resume.pdf goes from one allowed folder to the other
  // and must stay usable.
  void SetUp() override {
    pdf_ = root_.write("data/runs/2024/job-1/resume.pdf", "%PDF-1.7 resume");
    root_.write("data/cloud-runs/cloud_a_b_c/cloud-state.json", "{}");
    root_.write("data/runs/.notes.pdf", "%PDF dot");
    root_.write("data/settings.json", "{}");
    root_.write("data/runs2/elsewhere.pdf", "%PDF");
    root_.write("outside/secret.txt", "secret");
    fs::create_symlink(root_ / "outside/secret.txt", root_ / "data/runs/escape.txt");
    fs::create_symlink(root_ / "outside", root_ / "data/runs/outside-folder");
    fs::create_symlink(pdf_, root_ / "data/cloud-runs/same-resume.pdf");
    // The data folder itself reached through a link, as a linked home can be.
    fs::create_symlink(root_ / "data", root_ / "linked-data");
    // A hard link in a run folder to a file outside looks like a run file.
    fs::create_hard_link(root_ / "outside/secret.txt", root_ / "data/runs/hard-secret.txt");
  }

  int status(const AssetScope& scope, const std::string& request) { return open_asset(scope, request).status; }

  TempFolder root_;
  fs::path pdf_;
};

TEST_F(AssetScopeTest, ServesFilesBelowTheRunFoldersOnly) {
  // The whole table runs once with the real data folder and once through a link to it, and the
  // answers must not differ.
  for (const fs::path& data : {root_ / "data", root_ / "linked-data"}) {
    const AssetScope scope = build_asset_scope(kRunFolders, data);
    const fs::path runs = data / "runs";
    // 404 is given only for paths within the scope. Outside it, a missing file and an existing one
    // both get 403, so the answer does not tell which files exist there. A path with two dots is
    // refused even when it would lead back to an allowed file.
    struct Case {
      std::string request;
      int status;
    } cases[] = {
        {asset_request(runs / "2024/job-1/resume.pdf"), 200},
        {asset_request(data / "cloud-runs/cloud_a_b_c/cloud-state.json"), 200},
        {asset_request(runs / ".notes.pdf"), 200},
        {asset_request(data / "cloud-runs/same-resume.pdf"), 200},  // a link that stays inside
        {(runs / "2024/job-1/resume.pdf").string(), 200},           // written out with plain slashes
        {asset_request(data / "settings.json"), 403},
        {asset_request(data / "runs2/elsewhere.pdf"), 403},  // a sibling that shares the prefix
        {asset_request(data / "runs"), 403},                 // the folder itself is not below itself
        {asset_request(root_ / "outside/secret.txt"), 403},
        {asset_request(runs / "escape.txt"), 403},                 // a link inside that leads outside
        {asset_request(runs / "outside-folder/secret.txt"), 403},  // through a linked folder
        {asset_request(runs / "hard-secret.txt"), 403},            // a second name of a file outside
        {asset_request(runs / "2024/../2024/job-1/resume.pdf"), 403},
        {asset_request(runs / "../settings.json"), 403},
        {asset_request(fs::path("runs/2024/job-1/resume.pdf")), 403},  // not an absolute path
        {asset_request(runs / "2024/missing.pdf"), 404},
        {asset_request(runs / "2024"), 404},  // a folder, not a file
        {asset_request(root_ / "outside/missing.txt"), 403},
    };
    for (const Case& c : cases) EXPECT_EQ(status(scope, c.request), c.status) << data << " " << c.request;
  }
}

// The file does exist, so the 403 comes from the empty scope and not from a missing file.
TEST_F(AssetScopeTest, WithoutADataFolderNothingIsServed) {
  const AssetScope scope = build_asset_scope(kRunFolders, std::unexpected(std::string("unknown path")));
  EXPECT_TRUE(scope.allowed.empty());
  EXPECT_EQ(status(scope, asset_request(pdf_)), 403);
}

// Read as a pattern, [a] would match the letter a and not the brackets, so the folder would fail
// to match its own name. As a regular expression it would also match dat, since a* allows no
// letter at all.
TEST_F(AssetScopeTest, ADataFolderWithPatternCharactersIsTakenLiterally) {
  root_.write("d[a]ta*/runs/x.pdf", "%PDF");
  root_.write("dat/runs/x.pdf", "%PDF");
  const AssetScope scope = build_asset_scope(kRunFolders, root_ / "d[a]ta*");
  EXPECT_EQ(status(scope, asset_request(root_ / "d[a]ta*/runs/x.pdf")), 200);
  EXPECT_EQ(status(scope, asset_request(root_ / "dat/runs/x.pdf")), 403);
}

TEST_F(AssetScopeTest, AnswersRangesWithTheirPartAndTheWholeFileOtherwise) {
  const AssetScope scope = build_asset_scope(kRunFolders, root_ / "data");
  const OpenedAsset file = open_asset(scope, asset_request(pdf_));
  ASSERT_EQ(file.status, 200);

  const AssetAnswer whole = answer_asset(file, std::nullopt);
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.content_type, "application/pdf");
  EXPECT_FALSE(whole.body);  // streamed from the open file
  EXPECT_EQ(file.size, 15u);

  // Both ends count, so 0-7 is eight bytes.
  const AssetAnswer head = answer_asset(file, "bytes=0-7");
  EXPECT_EQ(head.status, 206);
  EXPECT_EQ(head.body, "%PDF-1.7");
  EXPECT_THAT(head.headers, ::testing::Contains(std::pair<std::string, std::string>("Content-Range", "bytes 0-7/15")));

  // The last 6 of 15 bytes start at 15 - 6 = 9 and end at 14.
  const AssetAnswer tail = answer_asset(file, "bytes=-6");
  EXPECT_EQ(tail.body, "resume");
  EXPECT_THAT(tail.headers, ::testing::Contains(std::pair<std::string, std::string>("Content-Range", "bytes 9-14/15")));

  // The last byte has index 14, so a range from 15 on holds nothing. The 416 answer still tells
  // the full size.
  const AssetAnswer beyond = answer_asset(file, "bytes=15-");
  EXPECT_EQ(beyond.status, 416);
  EXPECT_THAT(beyond.headers, ::testing::Contains(std::pair<std::string, std::string>("Content-Range", "bytes */15")));
}

TEST_F(AssetScopeTest, DocumentsThatCouldRunScriptAreSandboxed) {
  root_.write("data/runs/page.html", "<script>1</script>");
  const AssetScope scope = build_asset_scope(kRunFolders, root_ / "data");
  const AssetAnswer html = answer_asset(open_asset(scope, asset_request(root_ / "data/runs/page.html")), std::nullopt);
  EXPECT_THAT(html.headers,
              ::testing::Contains(std::pair<std::string, std::string>("Content-Security-Policy", "sandbox")));
  // A PDF must come without the header, so the sandbox depends on the type of the document and is
  // not added everywhere.
  const AssetAnswer pdf = answer_asset(open_asset(scope, asset_request(pdf_)), std::nullopt);
  EXPECT_THAT(pdf.headers, ::testing::Not(::testing::Contains(::testing::Key("Content-Security-Policy"))));
}

// Large files read whole for the page's channel keep asset://'s rules exactly.
TEST_F(AssetScopeTest, LargeFilesAreReadWholeUnderTheSameRules) {
  const AssetScope scope = build_asset_scope(kRunFolders, root_ / "data");
  // Exactly the threshold, which shows that a file of this size already counts as large.
  std::string large(kLargeAssetBytes, '\0');
  // Since 7 is odd, the values run through all 256 bytes, including zero and line ends. A read
  // that stops or converts at one of them would not give the same content.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
  const fs::path big = root_.write("data/runs/2024/job-1/big.pdf", large);
  root_.write("outside/big-secret.pdf", large);
  fs::create_symlink(root_ / "outside/big-secret.pdf", root_ / "data/runs/big-escape.pdf");
  fs::create_hard_link(root_ / "outside/big-secret.pdf", root_ / "data/runs/big-hard.pdf");
  const fs::path runs = root_ / "data/runs";

  const auto read = read_large_asset(scope, big.string());
  ASSERT_TRUE(read && *read);
  EXPECT_EQ(std::string((*read)->begin(), (*read)->end()), large);
  EXPECT_EQ(read_large_asset(scope, pdf_.string()), std::nullopt);  // small: asset://'s
  // Too large to hold whole (a sparse file): asset:// streams it.
  const fs::path huge = root_.write("data/runs/huge.pdf", "");
  fs::resize_file(huge, kMaxLargeAssetBytes + 1);
  EXPECT_EQ(read_large_asset(scope, huge.string()), std::nullopt);
  // Paths come in plain here, without percent-encoding. The entry with a zero byte must be refused
  // as a whole, because a system call would end the name at that byte and open the allowed big.pdf
  // instead.
  struct Case {
    std::string path;
    std::string error;
  } refused[] = {
      {(root_ / "outside/big-secret.pdf").string(), kAssetForbidden},
      {(runs / "big-escape.pdf").string(), kAssetForbidden},  // a link inside that leads outside
      {(runs / "big-hard.pdf").string(), kAssetForbidden},    // a second name of a file outside
      {(runs / "2024/../../outside/big-secret.pdf").string(), kAssetForbidden},
      {(runs / "2024/../2024/job-1/big.pdf").string(), kAssetForbidden},
      {"runs/2024/job-1/big.pdf", kAssetForbidden},  // not an absolute path
      {big.string() + std::string(1, '\0') + "x", kAssetForbidden},
      {(runs / "2024/missing.pdf").string(), kAssetNotFound},
      {(runs / "2024").string(), kAssetNotFound},
  };
  for (const Case& c : refused) EXPECT_EQ(read_large_asset(scope, c.path), std::unexpected(c.error)) << c.path;
}

TEST_F(AssetScopeTest, TheReadCommandAnswersWithTheBytesOrNullOrTheRefusal) {
  CommandHarness harness(asset_commands());
  const std::string large(kLargeAssetBytes + 3, 'p');
  const fs::path big = root_.write("data/runs/big.pdf", large);
  // The command finds its scope in the managed state, so until one is put there it fails even for
  // a file that would be allowed.
  EXPECT_FALSE(harness.call("read_large_asset", Json{{"path", big.string()}}).ok);  // no scope yet
  harness.state().manage<AssetScope>(std::make_shared<AssetScope>(build_asset_scope(kRunFolders, root_ / "data")));

  const Answer bytes = harness.call("read_large_asset", Json{{"path", big.string()}});
  ASSERT_TRUE(bytes.ok) << bytes.text;
  // Without the page channel a byte value goes as the byte values it stands for.
  std::string numbers = "[";
  // 112 is the code of the letter p, and the last number is followed by the closing bracket
  // instead of a comma.
  for (std::size_t i = 0; i < large.size(); ++i) numbers += i + 1 < large.size() ? "112," : "112]";
  EXPECT_EQ(bytes.text, numbers);
  // A small file is a success with null, which the page can tell apart from the refusal below.
  const Answer small = harness.call("read_large_asset", Json{{"path", pdf_.string()}});
  EXPECT_EQ(std::pair(small.ok, small.text), std::pair(true, std::string("null")));
  const Answer outside = harness.call("read_large_asset", Json{{"path", (root_ / "outside/secret.txt").string()}});
  EXPECT_EQ(std::pair(outside.ok, outside.text), std::pair(false, std::string(kAssetForbidden)));
  // A call without a path is an error, not null.
  EXPECT_FALSE(harness.call("read_large_asset", Json::object()).ok);
}

// All cases use a size of 10, so the last index is 9. An end past it is cut, as 5-999 becomes 5-9,
// and the last 30 bytes become the whole range 0-9. A start at 10 or a suffix of 0 cannot be
// satisfied, while several ranges, a reversed one, another unit or a bad number fall back to the
// whole file.
TEST(ByteRange, ReadsOneRangeAndIgnoresWhatItCannotServeExactly) {
  struct Case {
    std::optional<std::string_view> header;
    RangeRequest expected;
  } cases[] = {
      {std::nullopt, WholeFile{}},         {"bytes=0-0", ByteRange{0, 0}},     {"bytes=2-", ByteRange{2, 9}},
      {"bytes=5-999", ByteRange{5, 9}},    {"bytes=-3", ByteRange{7, 9}},      {"bytes=-30", ByteRange{0, 9}},
      {"bytes=10-", UnsatisfiableRange{}}, {"bytes=-0", UnsatisfiableRange{}}, {"bytes=0-1,4-5", WholeFile{}},
      {"bytes=5-2", WholeFile{}},          {"items=0-1", WholeFile{}},         {"bytes=x-1", WholeFile{}},
  };
  for (const Case& c : cases) {
    const RangeRequest got = parse_range(c.header, 10);
    // The index tells which of the three kinds came back. The bounds are compared only for a
    // ByteRange, since the other two are told apart by their kind alone.
    EXPECT_EQ(got.index(), c.expected.index()) << c.header.value_or("(none)");
    if (auto* range = std::get_if<ByteRange>(&got)) {
      EXPECT_EQ(*range, std::get<ByteRange>(c.expected));
    }
  }
}

}  // namespace
}  // namespace pelbrook::testing
