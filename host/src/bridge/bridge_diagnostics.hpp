#pragma once
// What the host last learnt about launching its worker, and the reply of
// `bridge_diagnostics` built from it.
#include <expected>
#include <optional>
#include <string>

#include "bridge/launch_spec.hpp"
#include "ipc/command_result.hpp"

namespace pelbrook {

struct BridgeDiagnostics {
  std::string mode;     // empty before any start; "none" after a failed resolution
  std::string command;  // program and arguments of the last resolved launch
  std::string cwd;
  bool node_exists = false;  // only the reply sets the two flags
  bool bridge_exists = false;
  std::optional<std::string> last_error;
};

// The moments at which a worker start changes the stored record.
void record_resolution_failure(BridgeDiagnostics& record, const std::string& error);
void record_launch(BridgeDiagnostics& record, const WorkerLaunchSpec& spec);

// The stored record merged with a fresh resolution, as the page gets it.
BridgeDiagnostics diagnostics_reply(BridgeDiagnostics stored,
                                    const std::expected<WorkerLaunchSpec, std::string>& fresh);

JsonText diagnostics_json(const BridgeDiagnostics& record);

}  // namespace pelbrook
