/*
 * Turns a served update manifest into a checked version with its notes and date, and later picks
 * the package for one platform. Parsing keeps the whole JSON in the result, and the package lookup
 * reads the platforms from that copy, so a missing platform entry is an error only once its
 * package is asked for. Failures come back as text for the caller to pass on.
 */
#include "app/plugins/updater/update_manifest.hpp"

#include <glib.h>

#include "app/plugins/updater/semver_order.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

// An empty string counts as missing. `where` is appended to the message as it stands, so it is
// either empty or starts with its own space, as in " for linux-x86_64".
std::expected<std::string, std::string> text_field(const Json& object, const char* key, std::string_view where) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_string() || found->get<std::string>().empty()) {
    return std::unexpected(concat("the update manifest has no text `", key, "`", where));
  }
  return found->get<std::string>();
}

}  // namespace

bool is_package_address(std::string_view url) {
  const std::string text(url);
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return false;
  const std::string_view scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  const std::string_view name = host ? host : "";
  const bool ok =
      !name.empty() &&
      (scheme == "https" || (scheme == "http" && (name == "127.0.0.1" || name == "localhost" || name == "::1")));
  g_uri_unref(uri);
  return ok;
}

std::string_view update_target() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#elif defined(__i386__)
  return "linux-i686";
#else
  return "linux-unknown";
#endif
}

std::expected<UpdateManifest, std::string> parse_update_manifest(std::string_view text) {
  // With exceptions turned off, malformed text yields a discarded value, which is tested together
  // with the object check.
  Json raw = Json::parse(text, nullptr, false);
  if (raw.is_discarded() || !raw.is_object()) return std::unexpected("the update manifest is not a JSON object");
  UpdateManifest manifest;
  auto version = text_field(raw, "version", "");
  if (!version) return std::unexpected(version.error());
  auto parsed = parse_release_version(*version);
  // dump() quotes and escapes the served text, so odd characters in it cannot garble the message.
  if (!parsed)
    return std::unexpected(
        concat("the update manifest's version ", Json(*version).dump(), " is not a semantic version"));
  manifest.version_text = *version;
  manifest.version = *parsed;
  // Notes or a date of another type than text are passed over like missing ones and do not fail
  // the manifest.
  if (auto notes = raw.find("notes"); notes != raw.end() && notes->is_string()) manifest.notes = *notes;
  if (auto date = raw.find("pub_date"); date != raw.end() && date->is_string()) manifest.pub_date = *date;
  // Moved last, because the lookups above still read from `raw`.
  manifest.raw = std::move(raw);
  return manifest;
}

std::expected<UpdatePackage, std::string> package_for(const UpdateManifest& manifest, std::string_view target) {
  auto platforms = manifest.raw.find("platforms");
  if (platforms == manifest.raw.end() || !platforms->is_object()) {
    return std::unexpected("the update manifest has no platforms");
  }
  auto entry = platforms->find(std::string(target));
  if (entry == platforms->end() || !entry->is_object()) {
    return std::unexpected(concat("the update manifest has no package for ", target));
  }
  const std::string where = concat(" for ", target);
  auto url = text_field(*entry, "url", where);
  if (!url) return std::unexpected(url.error());
  if (!is_package_address(*url)) {
    return std::unexpected(concat("the update package address ", Json(*url).dump(), " is not an https address"));
  }
  auto signature = text_field(*entry, "signature", where);
  if (!signature) return std::unexpected(signature.error());
  return UpdatePackage{std::move(*url), std::move(*signature)};
}

}  // namespace pelbrook
