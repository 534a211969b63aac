#pragma once
// The host's end of the page channel: one socket per web page, read on a
// thread of its own, so that no call, however large, is read or decoded on
// the GTK main thread. Each call goes to the router with the caller's frame
// as the extension saw it; its reply is queued from whichever thread answers
// and written by the channel's writer thread, so no thread ever waits for the
// web process to read.
#include <memory>

#include "app/call_router.hpp"

namespace pelbrook {

// Starts serving `fd` (which it then owns); the reading thread ends when the
// web process closes its end or the host stops.
void serve_page_channel(int fd, CallRouter& router);

// Closes every channel and waits for their threads; called before the router goes.
// (An exit that skips it still closes them, when static objects are destroyed.)
void stop_page_channels();

}  // namespace pelbrook
