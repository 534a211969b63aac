import { cx } from "../kit";
import type { WorkerStatus } from "./useWorkerHealth";

const TEXT = { checking: "checking", ready: "agent ready", down: "agent offline" } as const;

export function WorkerStatusView({ status }: { status: WorkerStatus }) {
  const message = status.state === "down" ? status.message : null;
  return (
    <span className="agent-status" title={message ?? "Local worker bridge connection"}>
      <span
        className={cx(
          "bridge-dot",
          status.state === "ready" && "is-ok",
          status.state === "down" && "is-down",
        )}
      />
      {TEXT[status.state]}
    </span>
  );
}
