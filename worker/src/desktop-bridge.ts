// Entry point of the stand-in worker: serves the desktop host's line protocol
// on standard input and output, logs to standard error.
import { startBridge } from "./bridge/serve";
import { readConfig } from "./config";

// With nobody left to read our answers (the host closed the pipe), there is nothing to do.
process.stdout.on("error", () => process.exit(0));

startBridge(
  {
    input: process.stdin,
    writeOut: (text) => process.stdout.write(text),
    writeErr: (text) => process.stderr.write(text),
    // Let pending output reach the host before leaving.
    exit: (code) => process.stdout.write("", () => process.exit(code)),
  },
  readConfig(process.env),
);
