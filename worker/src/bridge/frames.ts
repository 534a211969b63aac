// The line protocol spoken with the desktop host: one JSON value per line in
// each direction. Requests arrive as {"id","method","params"}; everything we
// write is a frame tagged by `kind`.

export type JsonValue =
  | null
  | boolean
  | number
  | string
  | JsonValue[]
  | { [key: string]: JsonValue };

export interface Request {
  id: JsonValue;
  method: string;
  params: unknown;
}

export type RequestDecode =
  | { ok: true; request: Request }
  // The line named an id but no usable method: we can still answer it.
  | { ok: false; id: JsonValue; message: string }
  // Nothing to answer: the line is not a request object at all.
  | { ok: false; id?: undefined; message: string };

export function decodeRequestLine(line: string): RequestDecode {
  let value: unknown;
  try {
    value = JSON.parse(line);
  } catch {
    return { ok: false, message: "request line is not JSON" };
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) {
    return { ok: false, message: "request line is not a JSON object" };
  }
  const record = value as Record<string, unknown>;
  if (!("id" in record) || record.id === undefined) {
    return { ok: false, message: "request has no id" };
  }
  const id = record.id as JsonValue;
  if (typeof record.method !== "string" || record.method === "") {
    return { ok: false, id, message: "request has no method" };
  }
  return { ok: true, request: { id, method: record.method, params: record.params ?? null } };
}

// JSON.stringify never emits a raw line break, so each frame stays on one line.
export function responseLine(id: JsonValue, result: unknown): string {
  return JSON.stringify({ kind: "response", id, result: result ?? null }) + "\n";
}

export function errorLine(id: JsonValue, message: string): string {
  return JSON.stringify({ kind: "error", id, error: { message } }) + "\n";
}

export function eventLine(id: JsonValue, event: string, data: unknown): string {
  return JSON.stringify({ kind: "event", id, event, data: data ?? null }) + "\n";
}

/**
 * A reply too long to hold as one string: its result gains a `padding` member of `bytes`
 * characters, written out piece by piece.
 */
export class PaddedResult {
  constructor(
    readonly result: Record<string, unknown>,
    readonly bytes: number,
  ) {}
}

export function* paddedResponsePieces(id: JsonValue, padded: PaddedResult, pieceBytes = 1 << 20): Generator<string> {
  const line = responseLine(id, { ...padded.result, padding: "" });
  // The padding is the result's last member: its text goes between `"padding":"` and `"}}`.
  const cut = line.length - '"}}\n'.length;
  yield line.slice(0, cut);
  const piece = "x".repeat(Math.min(pieceBytes, padded.bytes));
  for (let left = padded.bytes; left > 0; left -= piece.length) {
    yield left >= piece.length ? piece : piece.slice(0, left);
  }
  yield line.slice(cut);
}
