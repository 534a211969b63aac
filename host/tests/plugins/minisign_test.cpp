#include <gtest/gtest.h>

#include "app/definition.hpp"
#include "app/plugins/updater/minisign_verify.hpp"
#include "error_of.hpp"
#include "updater_fixtures.hpp"

namespace pelbrook::testing {
namespace {

class MinisignTest : public ::testing::Test {
 protected:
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
  comment.replace(comment.find("pelbrook 0.7.7"), 14, "pelbrook 9.9.9");
  EXPECT_EQ(error_of(verify_minisign(package_, comment, key("good.pub"))),
            "the signature's trusted comment does not verify");
}

TEST_F(MinisignTest, RefusesWhatIsNoSignatureOrKeyAtAll) {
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

TEST(MinisignKeySetting, TheBuiltInUpdateKeyIsAMinisignKeyInItsSettingForm) {
  const EmbeddedTable no_files{};
  const std::string key = build_app_context(no_files).plugin_settings["updater"]["pubkey"];
  EXPECT_EQ(key.size(), 152u);
  EXPECT_TRUE(parse_minisign_key(key));
}

}  // namespace
}  // namespace pelbrook::testing
