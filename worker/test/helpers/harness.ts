// Runs the worker's main loop in this process over in-memory pipes, and reads
// back what it writes, frame by frame.
import { PassThrough } from "node:stream";
import { startBridge } from "../../src/bridge/serve";
import type { WorkerConfig } from "../../src/config";

export interface Frame {
  kind: "response" | "error" | "event";
  id: unknown;
  result?: unknown;
  error?: { message: string };
  event?: string;
  data?: unknown;
}

export const TEST_CONFIG: WorkerConfig = {
  stepDelayMs: 0,
  claudeEmail: null,
  bridgeMode: "1",
  nodeEnv: null,
  chromeChannel: null,
  pathHead: null,
};

export class Harness {
  readonly frames: Frame[] = [];
  /** Every chunk the worker wrote to stdout, exactly as written. */
  readonly writes: string[] = [];
  readonly logs: string[] = [];
  readonly exits: number[] = [];
  private readonly input = new PassThrough();
  private readonly waiters: Array<() => void> = [];
  private nextId = 1;

  constructor(config: Partial<WorkerConfig> = {}) {
    startBridge(
      {
        input: this.input,
        writeOut: (text) => {
          this.writes.push(text);
          for (const line of text.split("\n").filter((part) => part !== "")) {
            this.frames.push(JSON.parse(line) as Frame);
          }
          this.wake();
        },
        writeErr: (text) => {
          this.logs.push(text);
          this.wake();
        },
        exit: (code) => {
          this.exits.push(code);
          this.wake();
        },
      },
      { ...TEST_CONFIG, ...config },
    );
  }

  sendRaw(text: string): void {
    this.input.write(text);
  }

  /** Sends a request the way the host writes it and returns its id. */
  send(method: string, params: unknown = null): number {
    const id = this.nextId++;
    this.sendRaw(`${JSON.stringify({ id, method, params })}\n`);
    return id;
  }

  /** The response or error frame that answers `id`. */
  reply(id: unknown): Promise<Frame> {
    return this.waitFor(() => this.frames.find((f) => f.kind !== "event" && f.id === id));
  }

  async call(method: string, params: unknown = null): Promise<Frame> {
    return this.reply(this.send(method, params));
  }

  events(id: unknown): Frame[] {
    return this.frames.filter((f) => f.kind === "event" && f.id === id);
  }

  close(): void {
    this.input.end();
  }

  waitFor<T>(probe: () => T | undefined | false, timeoutMs = 5_000): Promise<T> {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error("timed out waiting for the worker")), timeoutMs);
      const check = () => {
        const value = probe();
        if (value !== undefined && value !== false) {
          clearTimeout(timer);
          resolve(value);
          return true;
        }
        return false;
      };
      if (check()) return;
      const retry = () => {
        if (!check()) this.waiters.push(retry);
      };
      this.waiters.push(retry);
    });
  }

  private wake(): void {
    for (const waiter of this.waiters.splice(0)) waiter();
  }
}
