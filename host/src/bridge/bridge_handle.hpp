#pragma once
// The one shared bridge state of the process. Start-up registers it as managed
// state; commands receive it as their `handle`.
#include <memory>

#include "bridge/bridge_state.hpp"

namespace pelbrook {

// An empty worker slot and the initial diagnostics; both locks free.
std::shared_ptr<BridgeHandle> create_bridge_handle();

}  // namespace pelbrook
