#pragma once
// Checking a minisign signature with libsodium (Ed25519).
//
// Public key file: a comment line, then base64 of "Ed" + 8-byte key id +
// 32-byte key. Signature file: a comment line; base64 of the algorithm ("Ed":
// the file itself is signed, "ED": its BLAKE2b-512 hash is) + key id + 64-byte
// signature; "trusted comment: …"; base64 of a 64-byte signature over the
// first signature followed by the trusted comment. Either file may also be
// given as base64 of its whole text, as the update settings and manifests do,
// and a public key also as its bare key line, as `minisign -P` takes it.
#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace pelbrook {

struct MinisignKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> public_key{};
};

std::expected<MinisignKey, std::string> parse_minisign_key(std::string_view text);

// Succeeds only when both signatures verify with `key` and the signature
// names that key; gives the trusted comment, which the signature covers.
std::expected<std::string, std::string> verify_minisign(std::string_view message, std::string_view signature,
                                                        const MinisignKey& key);

}  // namespace pelbrook
