#pragma once
// Events from the host to the page. The name and payload travel as arguments
// of a fixed function call, never as script text, so no payload can run code.
#include <string_view>

#include <webkit2/webkit2.h>

#include "ipc/command_result.hpp"

namespace pelbrook {

// Thread-safe: hops to the main thread before touching the web view.
void emit_to_page(WebKitWebView* view, std::string_view event, const WireJson& payload);

}  // namespace pelbrook
