#pragma once
// The application definition: everything the program is configured with,
// built once at start-up on its own thread and read-only afterwards.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/embedded_files.hpp"
#include "ipc/command_result.hpp"

namespace pelbrook {

struct SemanticVersion {
  unsigned major = 0, minor = 0, patch = 0;
  std::string pre_release, build;
  friend auto operator<=>(const SemanticVersion&, const SemanticVersion&) = default;
};

struct WindowSettings {
  std::string label = "main";
  std::string title;
  std::string start_page = "index.html";
  double width = 1100, height = 760;
  double min_width = 900, min_height = 600;
  bool resizable = true, visible = true, focused = true;
};

struct FileScope {
  std::vector<std::string> allowed;  // "$APPDATA/runs/**", …
  std::vector<std::string> denied;
  bool require_literal_leading_dot = false;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

struct AppDefinition {
  std::string product_name;
  std::string version;
  std::string identifier;
  WindowSettings window;
  FileScope asset_scope;
  std::string dev_server_url;
  std::string frontend_dist;
  std::vector<std::string> bundle_icons;
  std::vector<std::string> external_programs;
  Json plugin_settings;  // plugin name -> its settings
  PackageInfo package;
  const EmbeddedTable* frontend = nullptr;
  const std::uint8_t* window_icon_rgba = nullptr;  // 32 x 32, RGBA
};

std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

// Builds the definition around the embedded front end; reads nothing else.
AppDefinition build_app_context(const EmbeddedTable& frontend);

inline constexpr int kWindowIconSize = 32;
extern const std::array<std::uint8_t, kWindowIconSize * kWindowIconSize * 4> kWindowIconRgba;

}  // namespace pelbrook
