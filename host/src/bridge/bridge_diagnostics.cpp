/*
 * Keeps the account of the last worker launch and turns it into JSON for the page. Worker starts
 * change the stored record; a diagnostics call merges a copy of it with a fresh resolution, so
 * asking leaves the record as it was.
 */
#include "bridge/bridge_diagnostics.hpp"

#include "ipc/json_object_writer.hpp"
#include "platform/path_text.hpp"

namespace pelbrook {
namespace {

void describe_launch(BridgeDiagnostics& record, const WorkerLaunchSpec& spec) {
  record.mode = std::string(mode_text(spec.mode));
  record.command = launch_command_text(spec);
  record.cwd = path_text(spec.cwd);
}

}  // namespace

void record_resolution_failure(BridgeDiagnostics& record, const std::string& error) {
  record.mode = "none";
  record.command.clear();
  record.cwd.clear();
  record.last_error = error;
}

void record_launch(BridgeDiagnostics& record, const WorkerLaunchSpec& spec) {
  describe_launch(record, spec);
  // A launch that resolves wipes out the error of an earlier attempt.
  record.last_error.reset();
}

BridgeDiagnostics diagnostics_reply(BridgeDiagnostics stored,
                                    const std::expected<WorkerLaunchSpec, std::string>& fresh) {
  if (!fresh) {
    stored.node_exists = stored.bridge_exists = false;
    // An error already stored wins over the fresh one.
    if (!stored.last_error) stored.last_error = fresh.error();
    return stored;
  }
  // The fresh launch is described only before any start; after a failed resolution the mode stays
  // "none" with an empty command and folder, even if resolving now succeeds.
  if (stored.mode.empty()) describe_launch(stored, *fresh);
  stored.node_exists = stored.bridge_exists = true;
  return stored;
}

JsonText diagnostics_json(const BridgeDiagnostics& record) {
  JsonText text;
  JsonObjectWriter reply(text.text);
  reply.member("mode", record.mode).member("command", record.command).member("cwd", record.cwd);
  reply.member("node_exists", record.node_exists).member("bridge_exists", record.bridge_exists);
  reply.text("last_error", record.last_error);
  reply.close();
  return text;
}

}  // namespace pelbrook
