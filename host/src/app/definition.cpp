/*
 * Turns build-time constants into the AppDefinition and parses version strings. build_app_context
 * copies the identity constants and fixed settings into the definition, then runs the version
 * through parse_semantic_version, which splits off the suffixes and hands each number to
 * parse_number. Malformed text comes back as nullopt, which build_app_context turns into an
 * exception.
 */
#include "app/definition.hpp"

#include <charconv>

#include "../../config/identity.hpp"

#ifndef PELBROOK_UPDATE_ENDPOINT
#error "PELBROOK_UPDATE_ENDPOINT is a build setting (see host/CMakeLists.txt)"
#endif
#ifndef PELBROOK_UPDATE_PUBKEY
#error "PELBROOK_UPDATE_PUBKEY is a build setting (see host/CMakeLists.txt)"
#endif

namespace pelbrook {
namespace {

std::optional<unsigned> parse_number(std::string_view text) {
  unsigned value = 0;
  // No leading zeros: "0" passes, "01" does not.
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first non-digit, so "3x" leaves end short of the text; a value too big
  // for unsigned sets ec.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
  SemanticVersion version;
  // The build part comes off first because it may itself hold a dash: "1.2.3+a-b" has build "a-b"
  // and no pre-release.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    version.build = std::string(text.substr(plus + 1));
    text = text.substr(0, plus);
  }
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(text.substr(dash + 1));
    text = text.substr(0, dash);
  }
  unsigned* parts[] = {&version.major, &version.minor, &version.patch};
  for (int i = 0; i < 3; ++i) {
    auto dot = text.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return std::nullopt;
    auto number = parse_number(text.substr(0, dot));
    if (!number) return std::nullopt;
    *parts[i] = *number;
    text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  }
  return version;
}

AppDefinition build_app_context(const EmbeddedTable& frontend) {
  AppDefinition definition;
  definition.product_name = config::kProductName;
  definition.version = config::kVersion;
  definition.identifier = config::kIdentifier;

  definition.window.title = config::kProductName;
  definition.asset_scope.allowed = {"$APPDATA/runs/**", "$APPDATA/cloud-runs/**"};

  definition.dev_server_url = config::kDevServerUrl;
  definition.frontend_dist = config::kFrontendDist;
  definition.bundle_icons = {"icons/icon.icns", "icons/icon.ico", "icons/icon.png"};
  definition.external_programs = {"binaries/node", "binaries/typst", "binaries/pdftotext"};

  definition.plugin_settings = {
      {"deep-link", {{"desktop", {{"schemes", {"pelbrook"}}}}}},
      {"updater",
       {{"endpoints", {PELBROOK_UPDATE_ENDPOINT}},
        {"pubkey", PELBROOK_UPDATE_PUBKEY},
        {"windows", {{"installMode", "passive"}}}}},
  };

  auto version = parse_semantic_version(config::kVersion);
  if (!version) throw std::logic_error("the built-in version does not parse");
  definition.package = {std::string(config::kProductName), *version, "", std::string(config::kDescription),
                        std::string(config::kPackageName)};

  // Only the address is kept, so the table must outlive the definition.
  definition.frontend = &frontend;
  definition.window_icon_rgba = kWindowIconRgba.data();
  return definition;
}

}  // namespace pelbrook
