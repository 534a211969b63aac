#include "bridge/bridge_handle.hpp"

#include <cstdio>

#include "bridge/launch_inputs.hpp"

namespace pelbrook {
namespace {

void note_to_stderr(std::string_view line) {
  std::string text(line);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

BridgeHandle::BridgeHandle() : launch_inputs(system_launch_inputs), note(note_to_stderr) {}

// The handle is dropped only at the very end of the process, after the
// runtime. A worker still in the slot is killed with its record, but requests
// still waiting on it belong to tasks of a runtime that is gone: waking them
// would reach into it, so their channels are left as they are.
BridgeHandle::~BridgeHandle() {
  std::unique_ptr<BridgeProcess>& worker = process.unguarded();
  if (worker && worker->pending && !worker->pending->unguarded().empty()) {
    new std::shared_ptr<PendingRequests>(std::move(worker->pending));
  }
}

std::shared_ptr<BridgeHandle> create_bridge_handle() { return std::make_shared<BridgeHandle>(); }

}  // namespace pelbrook
