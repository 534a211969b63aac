#pragma once
// For the start-up benchmark only: when PELBROOK_STARTUP_PROBE is set, prints
// "first-paint-ms <n>" on standard error once the first page has loaded and
// painted two frames, counted from the start of the process.
#include <webkit2/webkit2.h>

namespace pelbrook {

void attach_startup_probe(WebKitWebView* view);

}  // namespace pelbrook
