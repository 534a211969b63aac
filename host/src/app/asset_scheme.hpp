#pragma once
// The asset:// scheme: files below the definition's file scope, served to the
// page with their content type and byte ranges. The page's address for a file
// is "asset://localhost/" + encodeURIComponent(absolute path).
#include <webkit2/webkit2.h>

#include "app/plugins/asset/asset_scope.hpp"

namespace pelbrook {

void register_asset_scheme(WebKitWebContext* context, AssetScope scope);

}  // namespace pelbrook
