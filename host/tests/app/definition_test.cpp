/*
 * Pins the values that `build_app_context` puts into the program's definition, and the strictness
 * of the version parser. A deliberate change to a name, window size, scope or plugin setting
 * checked here must be made in these expectations as well.
 */
#include "app/definition.hpp"

#include <gtest/gtest.h>

namespace pelbrook {
namespace {

TEST(Definition, SemanticVersionsParseStrictly) {
  EXPECT_EQ(parse_semantic_version("0.7.6"), (SemanticVersion{0, 7, 6, "", ""}));
  EXPECT_EQ(parse_semantic_version("1.2.3-beta.1+build.5"), (SemanticVersion{1, 2, 3, "beta.1", "build.5"}));
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "a.b.c", "1..3", "-1.2.3"}) {
    EXPECT_EQ(parse_semantic_version(bad), std::nullopt) << bad;
  }
}

TEST(Definition, CarriesTheProgramsIdentityWindowScopeAndPlugins) {
  const AppDefinition d = build_app_context(embedded::kFrontend);
  EXPECT_EQ(d.product_name, "Pelbrook");
  EXPECT_EQ(d.version, "0.7.6");
  EXPECT_TRUE(d.identifier.ends_with(".desktop"));
  EXPECT_EQ(d.window.label, "main");
  EXPECT_EQ(d.window.title, "Pelbrook");
  EXPECT_EQ(d.window.start_page, "index.html");
  EXPECT_EQ(std::make_pair(d.window.width, d.window.height), std::make_pair(1100.0, 760.0));
  EXPECT_EQ(std::make_pair(d.window.min_width, d.window.min_height), std::make_pair(900.0, 600.0));
  EXPECT_EQ(d.asset_scope.allowed, (std::vector<std::string>{"$APPDATA/runs/**", "$APPDATA/cloud-runs/**"}));
  EXPECT_TRUE(d.asset_scope.denied.empty());
  EXPECT_EQ(d.plugin_settings["deep-link"], Json::parse(R"({"desktop":{"schemes":["pelbrook"]}})"));
  const Json& updater = d.plugin_settings["updater"];
  EXPECT_EQ(updater["windows"], Json::parse(R"({"installMode":"passive"})"));
  // Only the end of the address is pinned, so a different host does not fail this test.
  EXPECT_TRUE(updater["endpoints"][0].get<std::string>().ends_with(
      "/storage/v1/object/public/releases/pelbrook/stable/latest.json"));
  EXPECT_EQ(updater["pubkey"].get<std::string>().size(), 152u);
  EXPECT_EQ(d.package.version, (SemanticVersion{0, 7, 6, "", ""}));
  EXPECT_EQ(d.package.package_name, "pelbrook-desktop");
  // Compares addresses: the definition must point at the embedded table and icon themselves, not
  // at copies with equal contents.
  EXPECT_EQ(d.frontend, &embedded::kFrontend);
  EXPECT_EQ(d.window_icon_rgba, kWindowIconRgba.data());
  // 4096 bytes at four per RGBA pixel make 1024 pixels.
  EXPECT_EQ(kWindowIconRgba.size(), 4096u);
}

TEST(Definition, TwoBuildsAreEqual) {
  const AppDefinition a = build_app_context(embedded::kFrontend);
  const AppDefinition b = build_app_context(embedded::kFrontend);
  EXPECT_EQ(a.plugin_settings, b.plugin_settings);
  EXPECT_EQ(a.asset_scope.allowed, b.asset_scope.allowed);
  EXPECT_EQ(a.package.version, b.package.version);
}

}  // namespace
}  // namespace pelbrook
