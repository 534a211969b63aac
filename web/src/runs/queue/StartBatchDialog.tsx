// The confirmation before a local batch: how many applications, how many lanes, the cost
// ceiling (when costs are shown) and how the browser runs.

import { BatchRows } from "./BatchRows";
import { Button, Modal } from "../../shell/kit";

export interface PendingBatch {
  count: number;
  lanes: number;
  worstCaseUsd: number;
  maxPerRun: number;
  candidateUserId: string;
  candidateLabel: string | null;
  background: boolean;
}

export interface StartBatchDialogProps {
  pending: PendingBatch | null;
  showCosts: boolean;
  canStart: boolean;
  onCancel(): void;
  onConfirm(pending: PendingBatch): void;
}

export function StartBatchDialog({
  pending,
  showCosts,
  canStart,
  onCancel,
  onConfirm,
}: StartBatchDialogProps) {
  const rows: [string, string][] = pending
    ? [
        ["Applications", String(pending.count)],
        ["Parallel lanes", String(pending.lanes)],
        ...(showCosts
          ? ([
              [
                "Cost ceiling",
                `$${pending.worstCaseUsd.toFixed(2)} ($${pending.maxPerRun} max per run)`,
              ],
            ] as [string, string][])
          : []),
        ["Browser", pending.background ? "In the background" : "Visible"],
      ]
    : [];
  return (
    <Modal
      open={pending !== null}
      onClose={onCancel}
      title="Start this batch?"
      description={`Real applications will be submitted for ${pending?.candidateLabel || "this candidate"}.`}
      footer={
        <>
          <Button variant="ghost" onClick={onCancel}>
            Not yet
          </Button>
          <Button
            variant="primary"
            disabled={!canStart}
            onClick={() => pending && onConfirm(pending)}
          >
            Apply to {pending?.count ?? 0}
          </Button>
        </>
      }
    >
      <BatchRows
        rows={rows}
        note={
          <>
            {pending?.background
              ? "Chrome runs without opening windows. "
              : "Each lane opens its own Chrome window. "}
            You can cancel any single lane while the rest keep working.
          </>
        }
      />
    </Modal>
  );
}
