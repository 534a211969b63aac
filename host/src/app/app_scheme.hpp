#pragma once
// Serves the embedded front end under app://localhost/, decompressed per
// request on a worker thread (the web view does not decode Brotli on custom
// schemes), and handed over from memory.
#include <webkit2/webkit2.h>

#include "app/embedded_files.hpp"

namespace pelbrook {

void register_app_scheme(WebKitWebContext* context, const EmbeddedTable& table);

}  // namespace pelbrook
