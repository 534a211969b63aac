#pragma once
// Connects the web view to the page channel: the extension in each web
// process asks the view for its socket, and the host answers with one end of
// a new socket pair whose other end it serves.
#include <webkit2/webkit2.h>

#include "app/call_router.hpp"

namespace pelbrook {

// Where WebKitGTK finds the extension: beside the program.
void load_page_extension(WebKitWebContext* context);

void install_page_calls(WebKitWebView* view, CallRouter& router);

}  // namespace pelbrook
