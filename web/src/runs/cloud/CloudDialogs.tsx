// The two questions the queue page asks about the cloud: confirming a prepared transfer, and
// cancelling every cloud run that has not finished.
import { BatchRows } from "../queue/BatchRows";
import { Button, Modal } from "../../shell/kit";
import type { CloudTransfer } from "./cloudTypes";

export interface CloudConfirmDialogProps {
  transfer: CloudTransfer | null;
  candidateLabel: string | null;
  canStart: boolean;
  onCancel(): void;
  onConfirm(): void;
}

export function CloudConfirmDialog({
  transfer,
  candidateLabel,
  canStart,
  onCancel,
  onConfirm,
}: CloudConfirmDialogProps) {
  const count = transfer?.jobs.length ?? 0;
  const rows: [string, string][] = [
    ["Applications", String(count)],
    ["Parallel lanes", String(transfer?.lanes ?? 0)],
    ["Browser", "On the cloud server"],
  ];
  return (
    <Modal
      open={transfer !== null}
      onClose={onCancel}
      title="Start this batch?"
      description={`Real applications will be submitted for ${candidateLabel || "this candidate"}.`}
      footer={
        <>
          <Button variant="ghost" onClick={onCancel}>
            Not yet
          </Button>
          <Button variant="primary" disabled={!canStart} onClick={onConfirm}>
            Apply to {count}
          </Button>
        </>
      }
    >
      <BatchRows
        rows={rows}
        note={
          <>
            The cloud server applies with this candidate&apos;s saved answers and the same
            application checks. Roles it cannot finish come back to this queue for review.
          </>
        }
      />
    </Modal>
  );
}

export interface CancelCloudDialogProps {
  open: boolean;
  working: boolean;
  onClose(): void;
  onConfirm(): void;
}

export function CancelCloudDialog({ open, working, onClose, onConfirm }: CancelCloudDialogProps) {
  return (
    <Modal
      open={open}
      onClose={onClose}
      title="Cancel cloud runs?"
      description="Every cloud application that has not finished stops, including ones still waiting."
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>
            Keep running
          </Button>
          <Button variant="danger" disabled={working} onClick={onConfirm}>
            Cancel cloud runs
          </Button>
        </>
      }
    >
      <p className="batch-note">
        Live roles that had not started come back to this queue. A role already in the browser may
        have been submitted, so it comes back marked for review.
      </p>
    </Modal>
  );
}
