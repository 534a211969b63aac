/*
 * Checks how release versions parse and rank, and how an update manifest is read in two stages.
 * parse_update_manifest settles whether the text is a JSON object with a usable version, and
 * package_for then picks one platform's entry and judges its address and signature fields. A
 * manifest can therefore pass the first stage and fail the second. Refusals are compared by their
 * exact text, so rewording a message means changing it here too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/plugins/updater/semver_order.hpp"
#include "app/plugins/updater/update_manifest.hpp"
#include "error_of.hpp"

namespace pelbrook {
namespace {

// Gives the sign of the comparison: negative when `a` ranks below `b`. A version that does not
// parse yields 0, which the equality checks would accept, so the EXPECT_TRUE is what fails the
// test then.
int order(std::string_view a, std::string_view b) {
  auto left = parse_release_version(a), right = parse_release_version(b);
  EXPECT_TRUE(left && right) << a << " " << b;
  return left && right ? compare_versions(*left, *right) : 0;
}

TEST(SemverOrder, FollowsSemanticVersionPrecedence) {
  // Each version comes strictly before the next.
  const char* ascending[] = {
      "0.7.5",      "0.7.6-alpha", "0.7.6-alpha.1", "0.7.6-alpha.beta", "0.7.6-beta", "0.7.6-beta.2", "0.7.6-beta.11",
      "0.7.6-rc.1", "0.7.6",       "0.7.7",         "0.7.10",           "0.8.0",      "1.0.0",        "10.0.0"};
  // The 14 entries make 13 neighbouring pairs, each compared both ways round. Pairs such as beta.2
  // before beta.11, and 0.7.7 before 0.7.10, fail if numbers are compared as text.
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    EXPECT_LT(order(ascending[i], ascending[i + 1]), 0) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(order(ascending[i + 1], ascending[i]), 0) << ascending[i + 1] << " > " << ascending[i];
  }
  // Build metadata does not count in the order, and a leading `v` is accepted.
  EXPECT_EQ(order("0.7.6", "0.7.6+build.5"), 0);
  EXPECT_EQ(order("v0.7.6", "0.7.6"), 0);
  // Too few or too many numbers, a leading zero, letters, empty text and a negative number are
  // refused, not repaired.
  for (const char* bad : {"0.7", "0.7.6.1", "07.1.0", "x.y.z", "", "0.7.-1"}) {
    EXPECT_FALSE(parse_release_version(bad)) << bad;
  }
}

TEST(UpdateManifest, ReadsTheVersionNotesDateAndThisPlatformsPackage) {
  auto manifest = parse_update_manifest(R"({
    "version": "0.7.7", "notes": "Faster board", "pub_date": "2025-01-31T12:00:00Z",
    "platforms": {
      "windows-x86_64": {"url": "https://example.com/p.msi", "signature": "w"},
      "linux-x86_64": {"url": "https://example.com/p.tar.gz", "signature": "s"}}})");
  ASSERT_TRUE(manifest) << manifest.error();
  EXPECT_EQ(manifest->version_text, "0.7.7");
  EXPECT_EQ(manifest->notes, "Faster board");
  EXPECT_EQ(manifest->pub_date, "2025-01-31T12:00:00Z");
  auto package = package_for(*manifest, "linux-x86_64");
  ASSERT_TRUE(package) << package.error();
  EXPECT_EQ(package->url, "https://example.com/p.tar.gz");
  EXPECT_EQ(package->signature, "s");

  // Notes and date are optional: missing notes read as empty text, a missing date as no value. An
  // empty platform list still parses, and the lack of a package shows only when one is asked for.
  auto bare = parse_update_manifest(R"({"version": "v1.0.0", "platforms": {}})");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->notes, "");
  EXPECT_FALSE(bare->pub_date);
  EXPECT_EQ(error_of(package_for(*bare, "linux-x86_64")), "the update manifest has no package for linux-x86_64");
}

TEST(UpdateManifest, RefusesBrokenManifestsWithTheirReason) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"<html>", "the update manifest is not a JSON object"},
      {"[]", "the update manifest is not a JSON object"},
      {R"({"platforms": {}})", "the update manifest has no text `version`"},
      {R"({"version": "latest"})", "the update manifest's version \"latest\" is not a semantic version"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(parse_update_manifest(c.text)), c.error) << c.text;

  // Each of these has a valid version, so parsing must succeed and the error must come from
  // package_for.
  struct PackageCase {
    const char* text;
    const char* error;
  } packages[] = {
      {R"({"version": "1.0.0"})", "the update manifest has no platforms"},
      {R"({"version": "1.0.0", "platforms": {"linux-x86_64": {"signature": "s"}}})",
       "the update manifest has no text `url` for linux-x86_64"},
      {R"({"version": "1.0.0", "platforms": {"linux-x86_64": {"url": "https://a/b"}}})",
       "the update manifest has no text `signature` for linux-x86_64"},
      {R"({"version": "1.0.0", "platforms": {"linux-x86_64": {"url": "file:///tmp/p", "signature": "s"}}})",
       "the update package address \"file:///tmp/p\" is not an https address"},
      {R"({"version": "1.0.0", "platforms": {"linux-x86_64": {"url": "http://example.org/p", "signature": "s"}}})",
       "the update package address \"http://example.org/p\" is not an https address"},
      {R"({"version": "1.0.0", "platforms": {"linux-x86_64": {"url": "http://127.0.0.1.example.org/p", "signature": "s"}}})",
       "the update package address \"http://127.0.0.1.example.org/p\" is not an https address"},
  };
  // Plain http is accepted for loopback hosts only. The last package case above,
  // 127.0.0.1.example.org, shows that the whole host counts, not just how it begins.
  for (const char* url :
       {"https://cdn.example.org/p.tar.gz", "http://127.0.0.1:8080/p", "http://localhost/p", "http://[::1]:9/p"}) {
    EXPECT_TRUE(is_package_address(url)) << url;
  }
  for (const PackageCase& c : packages) {
    auto manifest = parse_update_manifest(c.text);
    ASSERT_TRUE(manifest) << c.text;
    EXPECT_EQ(error_of(package_for(*manifest, "linux-x86_64")), c.error) << c.text;
  }
}

}  // namespace
}  // namespace pelbrook
