// What the transfer hook keeps per operator and candidate: the server, the batches that were
// active, and a transfer that did not finish. Writes of one key run one after another.
import { settingsKeys } from "../../shell/settingsKeys";
import { settingsStore, type SettingsStore } from "../../shell/settingsStore";
import { isActiveBatch } from "./cloudJobs";
import type { CloudBatch, CloudTransfer } from "./cloudTypes";

export interface PendingTransfer {
  endpoint: string;
  manifest: CloudTransfer;
}

export interface CloudTransferState {
  endpoint: string | null;
  active: CloudBatch[];
  pending: PendingTransfer | null;
}

const chains = new Map<string, Promise<unknown>>();

function readPending(value: unknown): PendingTransfer | null {
  const p = value as PendingTransfer | null;
  if (!p || typeof p !== "object" || typeof p.endpoint !== "string") return null;
  const m = p.manifest;
  if (
    !m ||
    typeof m.batch_id !== "string" ||
    typeof m.candidate_user_id !== "string" ||
    !Array.isArray(m.jobs)
  )
    return null;
  return p;
}

export async function readTransferState(
  operator: string,
  candidate: string,
  store: SettingsStore = settingsStore,
): Promise<CloudTransferState> {
  const stored = await store.get<Partial<CloudTransferState>>(
    settingsKeys.cloudBeta(operator, candidate),
  );
  return {
    endpoint: typeof stored?.endpoint === "string" ? stored.endpoint : null,
    active: Array.isArray(stored?.active)
      ? stored!.active.filter((b) => b && Array.isArray(b.jobs))
      : [],
    pending: readPending(stored?.pending),
  };
}

export function saveTransferState(
  operator: string,
  candidate: string,
  state: {
    endpoint: string | null;
    batches: readonly CloudBatch[];
    pending: PendingTransfer | null;
  },
  store: SettingsStore = settingsStore,
): Promise<void> {
  const key = settingsKeys.cloudBeta(operator, candidate);
  const write = (chains.get(key) ?? Promise.resolve())
    .catch(() => undefined)
    .then(() =>
      store.set(key, {
        endpoint: state.endpoint,
        active: state.batches.filter(isActiveBatch),
        pending: state.pending,
      }),
    );
  chains.set(key, write);
  return write;
}
