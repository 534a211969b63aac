/*
 * Turns the page's text into a path by taking off at most one leading "stores/" and holding the
 * rest to a strict file name. As '/' is not an allowed character, what remains cannot lead into
 * another folder.
 */
#include "app/plugins/store/store_path.hpp"

#include <algorithm>
#include <cctype>

#include "ipc/command_result.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

constexpr std::size_t kMaxNameBytes = 128;

// Letters, digits, '.', '-' and '_', starting with a letter or digit, ending in ".json".
bool is_store_name(std::string_view name) {
  const auto allowed = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
  };
  // The shortest name that passes is "a.json", six bytes; ".json" alone fails on its length and on
  // its first character.
  return name.size() > 5 && name.size() <= kMaxNameBytes && std::isalnum(static_cast<unsigned char>(name[0])) &&
         name.ends_with(".json") && std::all_of(name.begin(), name.end(), allowed);
}

}  // namespace

std::expected<std::filesystem::path, std::string> resolve_store_path(const std::filesystem::path& data_dir,
                                                                     std::string_view requested) {
  std::string_view name = requested;
  std::filesystem::path folder = data_dir;
  // "stores/a.json" becomes "a.json" in the stores folder, while "stores.json" has no '/' after
  // the prefix and stays a plain name in the data folder.
  if (name.starts_with(kStoreFolder) && name.substr(kStoreFolder.size()).starts_with('/')) {
    name.remove_prefix(kStoreFolder.size() + 1);
    folder /= kStoreFolder;
  }
  if (!is_store_name(name)) {
    // The page's text may be anything, invalid UTF-8 included: quoted with replacements.
    const std::string quoted = Json(std::string(requested)).dump(-1, ' ', false, Json::error_handler_t::replace);
    return std::unexpected(concat("the store path ", quoted, " must be a file name ending in \".json\", ",
                                  "directly in the data folder or in its \"", kStoreFolder, "\" folder"));
  }
  return folder / name;
}

}  // namespace pelbrook
