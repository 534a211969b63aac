#pragma once
// Who the program is: product, version and the identifier that names its
// per-user folders. Changing the identifier moves every stored file.
#include <string_view>

namespace pelbrook::config {

inline constexpr std::string_view kProductName = "Pelbrook";
#ifdef PELBROOK_VERSION_OVERRIDE
inline constexpr std::string_view kVersion = PELBROOK_VERSION_OVERRIDE;
#else
inline constexpr std::string_view kVersion = "0.7.6";
#endif
inline constexpr std::string_view kIdentifier = "com.pelbrook.desktop";
inline constexpr std::string_view kDescription = "Pelbrook auto-apply desktop client";
inline constexpr std::string_view kPackageName = "pelbrook-desktop";
inline constexpr std::string_view kDevServerUrl = "http://localhost:1420/";
inline constexpr std::string_view kFrontendDist = "../dist";

}  // namespace pelbrook::config
