/*
 * Compares the embedded frontend table with the fixture directory: request lookup, stored bytes
 * and script hashes, with content types and damaged input checked on their own. Expected contents
 * and hashes are taken from the fixture files at run time, so the table and the directory must
 * come from the same build.
 */
#include "app/embedded_files.hpp"

#include "app/content_type.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace pelbrook {
namespace {

const EmbeddedTable& table = embedded::kFrontend;

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, not
// an error.
std::string fixture(const std::string& relative) {
  std::ifstream in(std::string(FIXTURE_DIST) + relative, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EmbeddedFiles, RequestsFindTheirFileOrTheStartPage) {
  // Lookup tries more than the exact key: `/about` finds `/about.html` and `/docs` finds
  // `/docs/index.html`; percent escapes are decoded and a trailing slash is dropped. What still
  // matches nothing gets the start page, even a missing script, so a null entry is a failure here.
  const std::pair<const char*, const char*> cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/jobs/42", "/index.html"},  // a client-side route
      {"/jobs/42/", "/index.html"},
      {"/assets/index-Ab12Cd.js", "/assets/index-Ab12Cd.js"},
      {"/assets/index-Ab12Cd.js/", "/assets/index-Ab12Cd.js"},
      {"/assets/index-Missing.js", "/index.html"},
      {"/assets/index%2DAb12Cd.js", "/assets/index-Ab12Cd.js"},
      {"/assets/with%20space.txt", "/assets/with space.txt"},
      {"/ASSETS/INDEX-AB12CD.JS", "/index.html"},  // keys compare byte for byte
      {"/about", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
  };
  for (const auto& [request, key] : cases) {
    const EmbeddedEntry* entry = resolve_embedded_request(table, request);
    ASSERT_NE(entry, nullptr) << request;
    EXPECT_EQ(entry->key, key) << request;
  }
}

TEST(EmbeddedFiles, EveryFileOfTheBuildIsStoredCompressedAndComesBackByteForByte) {
  std::size_t files = 0;
  for (const auto& item : std::filesystem::recursive_directory_iterator(FIXTURE_DIST)) {
    if (!item.is_regular_file()) continue;
    ++files;
    const std::string key = "/" + std::filesystem::relative(item.path(), FIXTURE_DIST).generic_string();
    const EmbeddedEntry* entry = table.find(key);
    ASSERT_NE(entry, nullptr) << key;
    EXPECT_NE(entry->compressed, fixture(key)) << "stored uncompressed: " << key;
    EXPECT_EQ(table.get(key), fixture(key)) << key;
  }
  // With each file found above, equal counts also rule out entries that have no file in the
  // directory.
  EXPECT_EQ(table.iterate().size(), files);
  EXPECT_EQ(table.get("/nothing"), std::nullopt);
  EXPECT_EQ(table.find("/index.htm"), nullptr);
}

// The 32-byte digest encodes to 44 characters (11 groups of up to 3 bytes, 4 characters each); the
// 8 before them and the closing quote give the 53 checked below.
std::string script_hash(const std::string& key) {
  const std::string script = fixture(key);
  unsigned char digest[32];
  unsigned int length = 0;
  EVP_Digest(script.data(), script.size(), digest, &length, EVP_sha256(), nullptr);
  unsigned char encoded[64];
  const int n = EVP_EncodeBlock(encoded, digest, 32);
  return "'sha256-" + std::string(reinterpret_cast<char*>(encoded), n) + "'";
}

// Every script of the build has its hash, the chunks loaded later as much as the start script,
// in the order of their keys.
TEST(EmbeddedFiles, TheScriptHashesAreTheBase64Sha256OfEachScript) {
  const std::vector<std::string> expected = {script_hash("/assets/AppShell-Gh56.js"),
                                             script_hash("/assets/index-Ab12Cd.js")};
  ASSERT_EQ(table.script_hashes.size(), 2u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(table.script_hashes[i], expected[i]);
    EXPECT_EQ(table.script_hashes[i].size(), 53u);
  }
  // Two unreadable fixtures would both hash as empty text and come out equal, so this catches
  // that.
  EXPECT_NE(expected[0], expected[1]);
  EXPECT_EQ(table.csp_hashes("/index.html"), (std::vector<std::string_view>{expected[0], expected[1]}));
}

TEST(EmbeddedFiles, ContentTypesFollowTheExtension) {
  EXPECT_EQ(content_type_for("/index.html"), "text/html");
  EXPECT_EQ(content_type_for("/assets/a.JS"), "text/javascript");
  EXPECT_EQ(content_type_for("/assets/f.woff2"), "font/woff2");
  EXPECT_EQ(content_type_for("/x.unknown"), "application/octet-stream");
}

TEST(EmbeddedFiles, DamagedCompressedDataGivesNothing) {
  EXPECT_EQ(brotli_decompress("definitely not brotli"), std::nullopt);
}

}  // namespace
}  // namespace pelbrook
