/*
 * Reads minisign public keys and checks minisign signatures with libsodium. Both public functions
 * pass their text through file_text, which removes an optional outer base64 layer, then split it
 * into lines and decode the ones they need, comparing each decoded length with a fixed size before
 * indexing into the bytes. verify_minisign then makes two Ed25519 checks in order: the message or
 * its hash against the first signature, and that signature joined with the trusted comment against
 * the second. Only verification goes through ready(); parsing a key uses just the base64 decoder.
 */
#include "app/plugins/updater/minisign_verify.hpp"

#include <sodium.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace pelbrook {
namespace {

// These come to 42 and 74 bytes. The offsets 2 and 10 used below follow from the same layout: the
// key id starts after the two algorithm letters, the key or signature after the id.
constexpr std::size_t kKeyBytes = 2 + 8 + 32;
constexpr std::size_t kSignatureBytes = 2 + 8 + 64;
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  // Nothing decodes to no bytes here: libsodium is never handed an empty buffer.
  if (text.empty()) return std::nullopt;
  // Base64 gives three bytes for four characters, so a buffer as long as the text is large enough.
  std::vector<std::uint8_t> out(text.size());
  std::size_t length = 0;
  // Each variant refuses the other's form: "QUI=" decodes in the first round, "QUI" only in the
  // second. With no end pointer passed, libsodium also fails on characters left over after the
  // base64, so a partly valid text is refused.
  for (int variant : {sodium_base64_VARIANT_ORIGINAL, sodium_base64_VARIANT_ORIGINAL_NO_PADDING}) {
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r\n", &length, nullptr, variant) ==
        0) {
      out.resize(length);
      return out;
    }
  }
  return std::nullopt;
}

// The views point into `text`, so its owner must outlive them. A final newline adds no empty line:
// "a\nb\n" gives two lines, as does "a\nb".
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The file's text: as given, or decoded when it came as base64 of the text.
std::optional<std::string> file_text(std::string_view text) {
  // Base64 has no colon, so text with this start cannot be the encoded form. Only one layer of
  // base64 is undone.
  if (text.starts_with("untrusted comment:")) return std::string(text);
  auto decoded = base64_decode(text);
  if (!decoded) return std::nullopt;
  std::string inner(decoded->begin(), decoded->end());
  if (!inner.starts_with("untrusted comment:")) return std::nullopt;
  return inner;
}

bool ready() {
  // The static runs sodium_init once, even with several threads. It returns 1 when the library was
  // already started, hence the test for >= 0.
  static const bool initialised = sodium_init() >= 0;
  return initialised;
}

}  // namespace

std::expected<MinisignKey, std::string> parse_minisign_key(std::string_view text) {
  std::optional<std::vector<std::uint8_t>> bytes;
  // A bare key line is valid base64 too, but what it decodes to lacks the comment line, so
  // file_text gives nothing and the other branch takes it.
  if (auto file = file_text(text)) {
    const auto lines = lines_of(*file);
    if (lines.size() >= 2) bytes = base64_decode(lines[1]);
  } else {
    // The bare key line, as `minisign -P` takes it.
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    const std::string_view line = first == std::string_view::npos ? "" : text.substr(first, last - first + 1);
    // base64_decode skips line breaks, so without this test a key spread over several lines would
    // be joined and accepted.
    bytes = line.find_first_of("\r\n") == std::string_view::npos ? base64_decode(line) : std::nullopt;
    if (!bytes || bytes->size() != kKeyBytes) return std::unexpected("the update key is not a minisign public key");
  }
  // The length is tested first, so the two letters are read only from a full-sized buffer.
  if (!bytes || bytes->size() != kKeyBytes || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') {
    return std::unexpected("the update key is not a minisign Ed25519 public key");
  }
  MinisignKey key;
  std::copy_n(bytes->begin() + 2, 8, key.key_id.begin());
  std::copy_n(bytes->begin() + 10, 32, key.public_key.begin());
  return key;
}

std::expected<std::string, std::string> verify_minisign(std::string_view message, std::string_view signature,
                                                        const MinisignKey& key) {
  if (!ready()) return std::unexpected("the signature library could not start");
  auto file = file_text(signature);
  if (!file) return std::unexpected("the signature is not a minisign signature");
  const auto lines = lines_of(*file);
  // The views in `lines` point into `file`, which therefore has to stay alive until the comment is
  // copied out at the end.
  if (lines.size() < 4 || !lines[2].starts_with(kTrustedPrefix)) {
    return std::unexpected("the signature is not a minisign signature");
  }
  auto body = base64_decode(lines[1]);
  auto global = base64_decode(lines[3]);
  // The second signature is a bare 64 bytes, with no algorithm letters or key id before it.
  if (!body || body->size() != kSignatureBytes || !global || global->size() != crypto_sign_BYTES) {
    return std::unexpected("the signature is not a minisign signature");
  }
  const bool hashed = (*body)[0] == 'E' && (*body)[1] == 'D';
  const bool plain = (*body)[0] == 'E' && (*body)[1] == 'd';
  if (!hashed && !plain) return std::unexpected("the signature uses an unknown algorithm");
  // Comparing the ids first lets a wrong key be reported as such instead of as a damaged package.
  if (!std::equal(key.key_id.begin(), key.key_id.end(), body->begin() + 2)) {
    return std::unexpected("the signature was made with another key");
  }
  const std::uint8_t* sig = body->data() + 10;

  // The buffer has the full 64 bytes of BLAKE2b-512. A shorter digest would be a different hash,
  // and valid "ED" signatures would fail.
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
  const auto* data = reinterpret_cast<const std::uint8_t*>(message.data());
  std::size_t length = message.size();
  if (hashed) {
    crypto_generichash(digest.data(), digest.size(), data, length, nullptr, 0);
    data = digest.data();
    length = digest.size();
  }
  if (crypto_sign_verify_detached(sig, data, length, key.public_key.data()) != 0) {
    return std::unexpected("the signature does not match the package");
  }
  // The trusted comment is signed too, so it cannot have been altered.
  std::vector<std::uint8_t> signed_comment(sig, sig + crypto_sign_BYTES);
  // The signature covers only the text after the prefix, so the prefix is cut off before the
  // comment is appended.
  const std::string_view comment = lines[2].substr(kTrustedPrefix.size());
  signed_comment.insert(signed_comment.end(), comment.begin(), comment.end());
  if (crypto_sign_verify_detached(global->data(), signed_comment.data(), signed_comment.size(),
                                  key.public_key.data()) != 0) {
    return std::unexpected("the signature's trusted comment does not verify");
  }
  return std::string(comment);
}

}  // namespace pelbrook
