// The queue page's cloud line: connection state, a connect or reconnect button, an unfinished
// transfer with retry and cancel, and the last error.
import { Cloud } from "lucide-react";
import { Button } from "../../shell/kit";
import { cloudStatusText } from "./cloudStatusText";
import type { CloudTransferHook } from "./useCloudTransfer";

export interface CloudStatusLineProps {
  cloud: Pick<
    CloudTransferHook,
    | "connected"
    | "observing"
    | "error"
    | "capacity"
    | "maxLanes"
    | "delegatedDryRuns"
    | "delegatedExecution"
    | "waiting"
    | "working"
    | "loaded"
    | "pending"
    | "reconnect"
    | "retryTransfer"
    | "cancelTransfer"
  >;
  dryRun: boolean;
  localBusy: boolean;
  /** The cloud lane setting. */
  lanes: number;
}

export function CloudStatusLine({ cloud, dryRun, localBusy, lanes }: CloudStatusLineProps) {
  const needAuth = cloud.waiting.filter((w) => w.needsAuth).length;
  const text = cloudStatusText({ ...cloud, dryRun, needAuth, lanes });
  const showButton = !cloud.connected || needAuth > 0;
  return (
    <div>
      <div className="row-3 wrap cloud-status-line">
        <Cloud size={14} aria-hidden="true" />
        <span>{text}</span>
        {showButton && (
          <Button
            size="sm"
            variant={needAuth > 0 ? "primary" : "secondary"}
            disabled={cloud.working || !cloud.loaded || localBusy}
            onClick={() => void cloud.reconnect()}
          >
            {needAuth > 0 || cloud.observing ? "Reconnect" : "Connect"}
          </Button>
        )}
        {cloud.pending && (
          <span className="cloud-status-pending">
            A transfer did not finish.
            <Button size="sm" disabled={cloud.working || localBusy} onClick={cloud.retryTransfer}>
              Retry same transfer
            </Button>
            <Button
              size="sm"
              variant="ghost"
              disabled={cloud.working}
              onClick={cloud.cancelTransfer}
            >
              Cancel saved transfer
            </Button>
          </span>
        )}
      </div>
      {cloud.error && (
        <div className="cloud-status-error field-error" role="alert">
          {cloud.error}
        </div>
      )}
    </div>
  );
}
