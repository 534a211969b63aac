/*
 * Pins the text and byte rules that cloud artifacts are judged by: the id form, the list of
 * permitted relative paths, the content check and the naming of temporary files. The tests pass
 * plain strings to the rule functions and set up no folder. Most run a table of inputs with
 * expected answers and print the failing input. The content tests build their digests with
 * sha256_text, which is itself held to fixed values further down.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cloud/artifact_rules.hpp"
#include "cloud/digest_text.hpp"
#include "cloud/store_artifact.hpp"

namespace pelbrook {
namespace {

using Case = std::pair<std::string, bool>;

TEST(CloudIdentity, OnlyTheHyphenatedUuidFormOfEitherCasePasses) {
  // The rows with a misplaced hyphen, a brace or a trailing hyphen are still 36 bytes long, so a
  // length check alone would let them through. "0000000-00000-..." has 7 + 1 + 5 characters where
  // 8 + 1 + 4 belong, and the total is unchanged.
  const std::vector<Case> cases = {
      {"00000000-0000-0000-0000-000000000000", true},   {"ABCDEF01-2345-6789-ABCD-EF0123456789", true},
      {"abcDEF01-2345-6789-aBcD-eF0123456789", true},   {"00000000-0000-0000-0000-00000000000", false},  // 35 bytes
      {"00000000-0000-0000-0000-0000000000000", false},                                                  // 37 bytes
      {"0000000-00000-0000-0000-000000000000", false},                                                   // hyphen at 7
      {"000000000-000-0000-0000-000000000000", false},                                                   // hyphen at 9
      {"g0000000-0000-0000-0000-000000000000", false},  {"{0000000-0000-0000-0000-00000000000}", false},
      {"00000000-0000-0000-0000-00000000000-", false},  {"", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(is_cloud_id(text), expected) << text;
}

TEST(CloudArtifactPaths, TheAllowListIsExactAndThePatternsAreStrict) {
  // The longest label accepted between the underscore and ".png". One more "a" is refused.
  const std::string label240(240, 'a');
  // Matching is on the exact text: nothing is normalised, trimmed or case-folded first, so
  // "./result.json" fails although it would open the same file. A screenshot number has 3 to 9
  // digits (007 passes, 12 and 1234567890 fail), and a step chunk has exactly ten.
  const std::vector<Case> cases = {
      {"cloud-state.json", true},
      {"result.json", true},
      {"cover-letter-tailoring/cover-letter-report.json", true},
      {"resume-tailoring/tailored-resume.pdf", true},
      {"Result.json", false},
      {"./result.json", false},
      {"/result.json", false},
      {"result.json ", false},
      {"../result.json", false},
      {"resume-tailoring\\tailored-resume.pdf", false},
      {"resume-tailoring/", false},
      {"screenshots/", false},
      // screenshots
      {"screenshots/failure-final.png", true},
      {"screenshots/failure-final.PNG", false},
      {"screenshots/123_.png", true},
      {"screenshots/123456789_a_b-C9.png", true},
      {"screenshots/007_x.png", true},
      {"screenshots/12_x.png", false},
      {"screenshots/1234567890_x.png", false},
      {"screenshots/12a_x.png", false},
      {"screenshots/123.png", false},
      {"screenshots/123_a.b.png", false},
      {"screenshots/123_x.PNG", false},
      {"screenshots/123_caf\xc3\xa9.png", false},
      {"screenshots/123456789_" + label240 + ".png", true},
      {"screenshots/123_" + label240 + "a.png", false},
      {"screenshots/123_../x.png", false},
      // step chunks
      {"cloud-steps/0000000001.json", true},
      {"cloud-steps/0000000000.json", true},
      {"cloud-steps/000000001.json", false},
      {"cloud-steps/00000000001.json", false},
      {"cloud-steps/00000a0001.json", false},
      {"cloud-steps/0000000001.JSON", false},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(is_allowed_cloud_artifact_path(path), expected) << path;
  // 12 for "screenshots/", 9 digits, 1 underscore, 240 for the label and 4 for ".png" make 266.
  // The refused 241-byte label sits in a path of only 261 bytes, so the limit is on the label and
  // not on the whole path.
  EXPECT_EQ(std::string("screenshots/123456789_" + label240 + ".png").size(), 266u);
}

TEST(CloudArtifactContent, ScreenshotsMustBePngAndTheDigestMustMatchInLowerCase) {
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "data";
  const std::string digest = sha256_text(png);
  EXPECT_TRUE(verify_artifact_bytes("screenshots/001_a.png", digest, png));
  // The digest matches here, so the refusal comes from the content: four bytes are only the first
  // half of the eight-byte PNG signature.
  EXPECT_FALSE(verify_artifact_bytes("screenshots/001_a.png", sha256_text("\x89PNG"), "\x89PNG"));
  EXPECT_FALSE(verify_artifact_bytes("screenshots/failure-final.png", sha256_text("plain"), "plain"));
  // The same bytes that fail as a screenshot pass under another name, so the PNG rule depends on
  // the path.
  EXPECT_TRUE(verify_artifact_bytes("score.json", sha256_text("plain"), "plain"));
  EXPECT_TRUE(verify_artifact_bytes("score.json", sha256_text(""), ""));
  std::string upper = digest;
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_FALSE(verify_artifact_bytes("screenshots/001_a.png", upper, png));
  // A 63-character prefix of the right digest must not count as a match.
  EXPECT_FALSE(verify_artifact_bytes("score.json", digest.substr(0, 63), png));
}

TEST(CloudArtifactContent, DigestTextIsLowerCaseHexOfSha256) {
  // Literal values, because other tests get their expected digests from sha256_text and would not
  // notice if it changed.
  EXPECT_EQ(sha256_text("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256_text(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(CloudArtifactStore, TemporaryNamesReplaceTheExtension) {
  // The last extension gives way to ".part-" and the two numbers, joined by a hyphen. A name
  // without an extension just gets the suffix.
  EXPECT_EQ(temporary_file_name("cloud-state.json", 41, 1700000000123456789u),
            "cloud-state.part-41-1700000000123456789");
  EXPECT_EQ(temporary_file_name("tailored-resume.pdf", 7, 9), "tailored-resume.part-7-9");
  EXPECT_EQ(temporary_file_name("noextension", 7, 9), "noextension.part-7-9");
  // A half-written file left behind under a temporary name can therefore not be asked for as an
  // artifact.
  EXPECT_FALSE(is_allowed_cloud_artifact_path("resume-tailoring/" + temporary_file_name("tailored-resume.pdf", 7, 9)));
}

}  // namespace
}  // namespace pelbrook
