// Build step: the update key the program is built with must be a minisign
// public key (its file, the base64 of that file, or the bare key line), so a
// wrong key stops the build instead of every later update.
//   check_update_key FILE     FILE holds the configured key
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/plugins/updater/minisign_verify.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: check_update_key FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) {
    std::fprintf(stderr, "check_update_key: cannot read %s\n", argv[1]);
    return 2;
  }
  auto key = pelbrook::parse_minisign_key(text.str());
  if (!key) {
    std::fprintf(stderr, "PELBROOK_UPDATE_PUBKEY is not usable: %s\n", key.error().c_str());
    return 1;
  }
  return 0;
}
