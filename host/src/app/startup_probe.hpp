#pragma once
// For the start-up benchmark only: when PELBROOK_STARTUP_PROBE is set, prints
// "first-paint-ms <n>" on standard error, counted from the start of the
// process to the paint of the frame that first shows a form with a visible
// input (the sign-in form of the program, the form of the bare page). With
// PELBROOK_STARTUP_PROBE=phases it also prints the page's phases.
#include <webkit2/webkit2.h>

namespace pelbrook {

void attach_startup_probe(WebKitWebView* view);

}  // namespace pelbrook
