// The worker's main loop: read request lines from the host, run each request
// on its own (several may be in flight), write one frame line per answer or
// event, and leave when the host closes our standard input.
import { createInterface } from "node:readline";
import type { Readable } from "node:stream";
import { RunRegistry } from "../apply/run-registry";
import type { WorkerConfig } from "../config";
import { makeLogger } from "../log/logger";
import { describeForLog } from "../log/redact";
import {
  decodeRequestLine,
  errorLine,
  eventLine,
  PaddedResult,
  paddedResponsePieces,
  responseLine,
  type Request,
} from "./frames";
import type { MethodContext } from "./method-context";
import { findMethod } from "./method-table";

export interface BridgeIo {
  input: Readable;
  writeOut(text: string): void;
  writeErr(text: string): void;
  /** Ends the process; called once stdin has closed or a run crashes it. */
  exit(code: number): void;
}

export function startBridge(io: BridgeIo, config: WorkerConfig): void {
  const log = makeLogger(io.writeErr);
  const runs = new RunRegistry();
  const startedAt = Date.now();
  let closing = false;

  const write = (line: string) => {
    if (!closing) io.writeOut(line);
  };

  const contextFor = (request: Request): MethodContext => ({
    requestId: request.id,
    config,
    log,
    emit: (id, event, data) => write(eventLine(id, event, data)),
    runs,
    crash: (fatalLine, exitCode) => {
      closing = true;
      io.writeErr(`${fatalLine}\n`);
      io.exit(exitCode);
    },
    startedAt,
  });

  const handle = async (request: Request) => {
    const entry = findMethod(request.method);
    if (!entry) {
      log(`request ${JSON.stringify(request.id)}: unknown method ${JSON.stringify(request.method.slice(0, 100))}`);
      write(errorLine(request.id, `unknown method: ${request.method}`));
      return;
    }
    if (!entry.quiet) log(`request ${JSON.stringify(request.id)}: ${request.method} ${describeForLog(request.params)}`);
    try {
      const result = await entry.handler(request.params, contextFor(request));
      if (result instanceof PaddedResult) {
        // All pieces go out in one turn, so no other frame lands inside the line.
        for (const piece of paddedResponsePieces(request.id, result)) write(piece);
      } else {
        write(responseLine(request.id, result));
      }
    } catch (error) {
      const message = error instanceof Error ? error.message : String(error);
      log(`request ${JSON.stringify(request.id)}: ${request.method} failed: ${message}`);
      write(errorLine(request.id, message));
    }
  };

  const lines = createInterface({ input: io.input, crlfDelay: Infinity });
  lines.on("line", (line) => {
    if (line.trim() === "") return;
    const decoded = decodeRequestLine(line);
    if (decoded.ok) {
      void handle(decoded.request);
      return;
    }
    // The line itself may carry secrets, so only its size is logged.
    log(`ignored a request line of ${line.length} characters: ${decoded.message}`);
    if (decoded.id !== undefined) write(errorLine(decoded.id, decoded.message));
  });
  lines.on("close", () => {
    log("standard input closed; exiting");
    closing = true;
    runs.cancelAll();
    io.exit(0);
  });

  log(`stand-in worker ready (bridge mode ${config.bridgeMode ?? "unset"}, step delay ${config.stepDelayMs} ms)`);
  if (config.bridgeMode !== "1") log("BRIDGE_MODE is not 1; serving the line protocol anyway");
}
