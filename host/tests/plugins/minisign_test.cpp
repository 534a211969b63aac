/*
 * Checks the updater's signature verification against stored fixtures and against keys and
 * signatures made on the spot by the minisign tool. Keys are parsed first, then used to verify a
 * package with its signature text; success yields the signature's trusted comment, failure an
 * error text that the tests compare word for word. The tool tests need minisign on the path, and a
 * last test parses the key built into the program's settings.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/definition.hpp"
#include "app/plugins/updater/minisign_verify.hpp"
#include "error_of.hpp"
#include "plugin_fixture.hpp"
#include "updater_fixtures.hpp"

namespace pelbrook::testing {
namespace {

class MinisignTest : public ::testing::Test {
 protected:
  // A key that does not parse fails the test but yields an empty key, so the caller can go on
  // without reading a missing value.
  MinisignKey key(const char* file) {
    auto parsed = parse_minisign_key(updater_fixture(file));
    EXPECT_TRUE(parsed) << parsed.error();
    return parsed.value_or(MinisignKey{});
  }
  const std::string package_ = updater_fixture("package.tar.gz");
};

TEST_F(MinisignTest, AcceptsThePackageSignedWithTheKeyInBothFormats) {
  for (const char* signature : {"package.tar.gz.minisig", "package.tar.gz.legacy.minisig"}) {
    EXPECT_EQ(verify_minisign(package_, updater_fixture(signature), key("good.pub")), "pelbrook 0.7.7") << signature;
    // As the update settings and manifests carry them: base64 of the files.
    auto wrapped_key = parse_minisign_key(base64(updater_fixture("good.pub")));
    ASSERT_TRUE(wrapped_key);
    EXPECT_TRUE(verify_minisign(package_, base64(updater_fixture(signature)), *wrapped_key)) << signature;
  }
}

TEST_F(MinisignTest, RefusesAnAlteredPackageAnotherKeyAndAnAlteredComment) {
  const std::string signature = updater_fixture("package.tar.gz.minisig");
  std::string altered = package_;
  // Flips one bit and keeps the length, so nothing but the content gives the change away.
  altered[altered.size() / 2] ^= 0x01;
  EXPECT_EQ(error_of(verify_minisign(altered, signature, key("good.pub"))), "the signature does not match the package");
  EXPECT_EQ(error_of(verify_minisign(package_, signature, key("other.pub"))),
            "the signature was made with another key");
  EXPECT_EQ(error_of(verify_minisign(package_, updater_fixture("package.tar.gz.other.minisig"), key("good.pub"))),
            "the signature was made with another key");

  // The other key's id forged onto its own signature still fails the check.
  MinisignKey forged = key("other.pub");
  forged.key_id = key("good.pub").key_id;
  EXPECT_EQ(error_of(verify_minisign(package_, signature, forged)), "the signature does not match the package");

  std::string comment = signature;
  // Both texts are 14 characters long, so the layout stays the same. The package's own signature
  // still matches; what breaks is the second signature, which covers the trusted comment.
  comment.replace(comment.find("pelbrook 0.7.7"), 14, "pelbrook 9.9.9");
  EXPECT_EQ(error_of(verify_minisign(package_, comment, key("good.pub"))),
            "the signature's trusted comment does not verify");
}

TEST_F(MinisignTest, RefusesWhatIsNoSignatureOrKeyAtAll) {
  // The third text has the four lines of a signature file, but "AAAA" decodes to just three bytes;
  // in the fourth the encoded lines are empty.
  for (const char* text : {"", "not a signature", "untrusted comment: x\nAAAA\ntrusted comment: y\nAAAA\n",
                           "untrusted comment: x\n\ntrusted comment: y\n\n"}) {
    EXPECT_EQ(error_of(verify_minisign(package_, text, key("good.pub"))), "the signature is not a minisign signature")
        << text;
  }
  EXPECT_FALSE(parse_minisign_key(""));
  EXPECT_FALSE(parse_minisign_key("untrusted comment: x\nAAAA\n"));
  EXPECT_FALSE(parse_minisign_key("untrusted comment: x\n\n"));
  EXPECT_FALSE(parse_minisign_key(updater_fixture("package.tar.gz.minisig")));
}

// Keys and signatures made by the real minisign tool in the test.
class MinisignTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // -W makes a key without a password, so the tool has nothing to ask for. A fatal failure
    // inside run() leaves only run(), so the macro is what stops SetUp.
    ASSERT_NO_FATAL_FAILURE(run("minisign -G -W -p k.pub -s k.sec"));
    ASSERT_NO_FATAL_FAILURE(run("minisign -G -W -p other.pub -s other.sec"));
    root_.write("package.tar.gz", "a package\n");
  }
  // Each command runs in the temporary folder, so the file names in it can be relative. With
  // /dev/null as input the tool cannot hang on a prompt; its error output stays visible.
  void run(const std::string& line) {
    const std::string command = "cd '" + root_.path().string() + "' && " + line + " </dev/null >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << line;
  }
  std::string file(const char* name) const { return root_.read(name); }
  // The key line alone, as `minisign -P` takes it.
  std::string bare_key(const char* name) const {
    const std::string text = file(name);
    const auto start = text.find('\n') + 1;
    return text.substr(start, text.find('\n', start) - start);
  }

  TempFolder root_;
};

TEST_F(MinisignTool, EveryFormOfTheKeyVerifiesWhatMinisignSigned) {
  // Without -x the signature lands next to the package as package.tar.gz.minisig. The second
  // command signs in the legacy format and needs its own name to keep from overwriting the first.
  run("minisign -S -s k.sec -m package.tar.gz -t 'pelbrook 0.7.7'");
  run("minisign -S -l -s k.sec -m package.tar.gz -x legacy.minisig -t 'pelbrook 0.7.7'");
  const std::string bare = bare_key("k.pub");
  // A minisign public key is 42 bytes: 2 for the algorithm, 8 for the key id and 32 for the key.
  // In base64 that is 42 / 3 * 4 = 56 characters, without padding.
  EXPECT_EQ(bare.size(), 56u);
  for (const std::string& key : {file("k.pub"), base64(file("k.pub")), bare, "  " + bare + "\n"}) {
    auto parsed = parse_minisign_key(key);
    ASSERT_TRUE(parsed) << key << ": " << parsed.error();
    for (const char* signature : {"package.tar.gz.minisig", "legacy.minisig"}) {
      EXPECT_EQ(verify_minisign(file("package.tar.gz"), file(signature), *parsed), "pelbrook 0.7.7") << signature;
      EXPECT_EQ(verify_minisign(file("package.tar.gz"), base64(file(signature)), *parsed), "pelbrook 0.7.7");
    }
    EXPECT_EQ(error_of(verify_minisign(file("package.tar.gz") + "x", file("package.tar.gz.minisig"), *parsed)),
              "the signature does not match the package");
  }
  auto other = parse_minisign_key(bare_key("other.pub"));
  ASSERT_TRUE(other);
  EXPECT_EQ(error_of(verify_minisign(file("package.tar.gz"), file("package.tar.gz.minisig"), *other)),
            "the signature was made with another key");
}

TEST_F(MinisignTool, WhatIsNoPublicKeyLineIsRefused) {
  const std::string bare = bare_key("k.pub");
  const std::string secret_line = bare_key("k.sec");
  // As 56 characters need no padding, the doubled key is still valid base64, for 84 bytes, and has
  // to be refused for its length. The first 40 characters likewise decode cleanly, to 30 bytes.
  for (const std::string& text :
       {bare.substr(0, 40), bare + bare, secret_line, bare + "\n" + bare, std::string("not a key"), file("k.sec")}) {
    EXPECT_FALSE(parse_minisign_key(text)) << text;
  }
}

TEST(MinisignKeySetting, TheBuiltInUpdateKeyIsAMinisignKeyInItsSettingForm) {
  const EmbeddedTable no_files{};
  const std::string key = build_app_context(no_files).plugin_settings["updater"]["pubkey"];
  // A bare key line would be 56 characters; the setting is longer because it wraps the whole key
  // file, comment line included, in base64.
  EXPECT_EQ(key.size(), 152u);
  EXPECT_TRUE(parse_minisign_key(key));
}

}  // namespace
}  // namespace pelbrook::testing
