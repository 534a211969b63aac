#pragma once
// Serves the embedded front end under app://localhost/, decompressed per
// request (the web view does not decode Brotli on custom schemes).
#include <webkit2/webkit2.h>

#include "app/embedded_files.hpp"

namespace pelbrook {

void register_app_scheme(WebKitWebContext* context, const EmbeddedTable& table);

}  // namespace pelbrook
