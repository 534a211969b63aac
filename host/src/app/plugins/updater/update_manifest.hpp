#pragma once
// The update manifest at the update address:
//   {"version": "0.7.7", "notes": "…", "pub_date": "2025-01-31T12:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://…", "signature": "…"}}}
// "notes" and "pub_date" may be missing. A manifest that offers nothing newer
// needs no entry for the running platform.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "app/definition.hpp"
#include "ipc/command_result.hpp"

namespace pelbrook {

struct UpdateManifest {
  std::string version_text;
  SemanticVersion version;
  std::string notes;
  std::optional<std::string> pub_date;
  Json raw;
};

struct UpdatePackage {
  std::string url;        // over https (plain http only to this machine)
  std::string signature;  // minisign signature of the package
};

// Packages come only over https; plain http only from this machine itself
// (127.0.0.1, ::1 or localhost), where tests serve them.
bool is_package_address(std::string_view url);

// The platform key of this build, e.g. "linux-x86_64".
std::string_view update_target();

std::expected<UpdateManifest, std::string> parse_update_manifest(std::string_view text);
std::expected<UpdatePackage, std::string> package_for(const UpdateManifest& manifest, std::string_view target);

}  // namespace pelbrook
