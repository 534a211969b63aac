// Starts the worker as a real child process and talks to it over its pipes.
import { spawn, type SpawnOptions } from "node:child_process";
import { createInterface } from "node:readline";
import type { Frame } from "./harness";

export interface WorkerProcess {
  request(method: string, params?: unknown): Promise<Frame>;
  send(method: string, params?: unknown): number;
  frames: Frame[];
  stderr(): string;
  closeStdin(): void;
  exited: Promise<{ code: number | null; signal: NodeJS.Signals | null }>;
}

export function startWorkerProcess(command: string, args: string[], options: SpawnOptions): WorkerProcess {
  const child = spawn(command, args, { ...options, stdio: ["pipe", "pipe", "pipe"] });
  const frames: Frame[] = [];
  const waiting = new Map<unknown, (frame: Frame) => void>();
  let stderr = "";
  let nextId = 1;

  child.stderr!.on("data", (chunk: Buffer) => (stderr += chunk.toString("utf8")));
  createInterface({ input: child.stdout! }).on("line", (line) => {
    const frame = JSON.parse(line) as Frame;
    frames.push(frame);
    if (frame.kind !== "event") waiting.get(frame.id)?.(frame);
  });
  const exited = new Promise<{ code: number | null; signal: NodeJS.Signals | null }>((resolve) =>
    child.on("exit", (code, signal) => resolve({ code, signal })),
  );

  const send = (method: string, params: unknown = null) => {
    const id = nextId++;
    child.stdin!.write(`${JSON.stringify({ id, method, params })}\n`);
    return id;
  };

  return {
    frames,
    send,
    request: (method, params) => {
      const id = send(method, params);
      return new Promise((resolve) => waiting.set(id, resolve));
    },
    stderr: () => stderr,
    closeStdin: () => child.stdin!.end(),
    exited,
  };
}
