#pragma once
// The updater's fixtures made with minisign (see fixtures/updater), and the
// base64 form in which settings and manifests carry keys and signatures.
#include <sodium.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace pelbrook::testing {

inline std::string updater_fixture(const std::string& name) {
  std::ifstream in(std::string(PLUGIN_FIXTURES) + "/updater/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline std::string base64(std::string_view text) {
  std::string out(sodium_base64_encoded_len(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

}  // namespace pelbrook::testing
