// A transfer goes to the server in chunks of 20 jobs. Every chunk after the first gets an id
// derived from the transfer's id and its offset, so sending the same transfer again reaches
// the same batches on the server.
import type { CloudChunk, CloudTransfer } from "./cloudTypes";
import { sha256Bytes } from "./sha256";

export const CHUNK_SIZE = 20;
export const MAX_TRANSFER_JOBS = 1000;
export const TRANSFER_SIZE = "Choose between 1 and 1,000 roles for each transfer.";

const hex = (bytes: Uint8Array) =>
  Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");

/** The id of the chunk at `offset` (20, 40, …): a name-based UUID of the transfer id and offset. */
export async function chunkId(batchId: string, offset: number): Promise<string> {
  if (offset === 0) return batchId;
  const digest = await sha256Bytes(new TextEncoder().encode(`${batchId}:${offset}`));
  const bytes = digest.slice(0, 16);
  bytes[6] = (bytes[6]! & 0x0f) | 0x50;
  bytes[8] = (bytes[8]! & 0x3f) | 0x80;
  const text = hex(bytes);
  return `${text.slice(0, 8)}-${text.slice(8, 12)}-${text.slice(12, 16)}-${text.slice(16, 20)}-${text.slice(20)}`;
}

export async function splitTransfer(transfer: CloudTransfer): Promise<CloudChunk[]> {
  const count = transfer.jobs.length;
  if (count < 1 || count > MAX_TRANSFER_JOBS) throw new Error(TRANSFER_SIZE);
  const chunks: CloudChunk[] = [];
  for (let offset = 0; offset < count; offset += CHUNK_SIZE) {
    // The key order is the order on the wire.
    const chunk: CloudChunk = {
      batch_id: await chunkId(transfer.batch_id, offset),
      candidate_user_id: transfer.candidate_user_id,
      lanes: transfer.lanes,
      dry_run: transfer.dry_run,
      jobs: transfer.jobs.slice(offset, offset + CHUNK_SIZE),
    };
    if (count > CHUNK_SIZE) chunk.transfer_id = transfer.batch_id;
    chunks.push(chunk);
  }
  return chunks;
}

/** A chunk as sent: its fields in order, then the connector token when there is one. */
export function chunkWithToken(chunk: CloudChunk, connectorToken: string | null): CloudChunk {
  return connectorToken ? { ...chunk, connector_token: connectorToken } : { ...chunk };
}
