// The page's side of the desktop host's own call channel. The host's web-process extension gives
// the main frame of the program's own page one function, __pelbrookChannel(cmd, body, members,
// done): `body` is the payload's JSON text (or the payload's bytes when the payload is itself a
// byte array), `members` alternates the keys and byte arrays of the payload's top-level members,
// which travel as bytes and never as one number per byte. `done(ok, reply, bytes)` receives the
// reply's JSON text as UTF-8 bytes in an ArrayBuffer, decoded and parsed here so that objects keep
// the member order the host wrote; with `bytes`, a byte value (a file's contents) whose buffer is
// handed on as a Uint8Array; or, for a failure, the error text itself.

export type ChannelDone = (ok: boolean, reply: ArrayBuffer | string, bytes?: boolean) => void;
export type PageChannel = (
  cmd: string,
  body: string | Uint8Array | ArrayBuffer,
  members: (string | Uint8Array | ArrayBuffer)[],
  done: ChannelDone,
) => void;

export interface EncodedPayload {
  body: string | Uint8Array | ArrayBuffer;
  members: (string | Uint8Array | ArrayBuffer)[];
}

function isByteArray(value: unknown): value is Uint8Array | ArrayBuffer {
  return value instanceof Uint8Array || value instanceof ArrayBuffer;
}

// Deeper byte arrays go as the arrays of numbers they stand for, as JSON would have them.
function plainArrays(_key: string, value: unknown): unknown {
  if (value instanceof ArrayBuffer) return Array.from(new Uint8Array(value));
  if (ArrayBuffer.isView(value) && !(value instanceof DataView)) {
    return Array.from(value as unknown as ArrayLike<number>);
  }
  return value;
}

/** Splits a payload into the JSON text the host parses and the byte members it takes as they are. */
export function encodeCallPayload(payload: unknown): EncodedPayload {
  if (isByteArray(payload)) return { body: payload, members: [] };
  const members: (string | Uint8Array | ArrayBuffer)[] = [];
  let rest = payload;
  if (payload !== null && typeof payload === "object" && !Array.isArray(payload)) {
    const copy: Record<string, unknown> = {};
    for (const [key, value] of Object.entries(payload)) {
      if (isByteArray(value)) members.push(key, value);
      else copy[key] = value;
    }
    rest = copy;
  }
  return { body: JSON.stringify(rest, plainArrays) ?? "null", members };
}

const utf8 = new TextDecoder();

/** The text of a reply as the channel hands it over. */
export function replyText(reply: ArrayBuffer | string): string {
  return typeof reply === "string" ? reply : utf8.decode(reply);
}

/** One call through the channel: resolves with the parsed reply, rejects with the error text. */
export function callThroughChannel<T>(
  channel: PageChannel,
  cmd: string,
  payload: unknown,
): Promise<T> {
  const { body, members } = encodeCallPayload(payload);
  return new Promise<T>((resolve, reject) => {
    channel(cmd, body, members, (ok, reply, bytes) => {
      if (!ok) {
        reject(replyText(reply));
        return;
      }
      if (bytes && reply instanceof ArrayBuffer) {
        resolve(new Uint8Array(reply) as T);
        return;
      }
      try {
        resolve(JSON.parse(replyText(reply)) as T);
      } catch (error) {
        reject(error instanceof Error ? error.message : String(error));
      }
    });
  });
}
