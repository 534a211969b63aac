#pragma once
// Page calls arrive through one script message handler, "pelbrook",
// registered with reply: the page posts {cmd, payload} and its promise
// settles with the one reply.
#include <webkit2/webkit2.h>

#include "app/call_router.hpp"

namespace pelbrook {

void install_page_calls(WebKitUserContentManager* content, CallRouter& router);

}  // namespace pelbrook
