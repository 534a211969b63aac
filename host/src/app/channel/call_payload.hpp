#pragma once
// Turns a call frame's body and byte members back into the payload the
// commands read: the same value the page's object stands for, with each byte
// member held as one byte string, exactly as an array of byte values in the
// JSON text would be.
#include "app/channel/call_frame.hpp"
#include "ipc/payload.hpp"

namespace pelbrook::channel {

Payload call_payload(CallFrame& frame);

}  // namespace pelbrook::channel
