#pragma once
// The web view settings of the program's page and its hand-over to a
// WebDriver session, in one place so that the start-up benchmark's bare page
// is set up and driven exactly alike.
#include <webkit2/webkit2.h>

namespace pelbrook {

void apply_view_settings(WebKitWebContext* context, WebKitWebView* view);

// A WebDriver session started on the context drives `view` (the context must
// allow automation).
void hand_view_to_automation(WebKitWebContext* context, WebKitWebView* view);

}  // namespace pelbrook
