/*
 * Computes the digest in one OpenSSL call, then spells each byte as two digits, so 0xA7 becomes
 * "a7".
 */
#include "cloud/digest_text.hpp"

#include <openssl/evp.h>

#include <stdexcept>

namespace pelbrook {

std::string sha256_text(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    // A failure throws instead of returning a text that a caller could compare.
    throw std::runtime_error("SHA-256 digest failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(length * 2, '0');
  for (unsigned int i = 0; i < length; ++i) {
    text[2 * i] = kHex[digest[i] >> 4];
    text[2 * i + 1] = kHex[digest[i] & 0x0f];
  }
  return text;
}

}  // namespace pelbrook
