// Starts the local stand-ins of the backend, the website and the cloud server (testkit/start.mjs) where the
// built page expects them: the ports of the build settings' addresses.
import { spawn } from "node:child_process";
import { existsSync } from "node:fs";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { buildSettingDefaults, partnerPlatformPort } from "../../buildSettingDefaults.mjs";

const script = fileURLToPath(new URL("../../../testkit/start.mjs", import.meta.url));

const portOf = (name) => new URL(process.env[name] || buildSettingDefaults[name]).port;

/** Resolves to {info, stop()} once the stand-ins print their addresses. */
export function startLocalServices() {
  if (!existsSync(script)) throw new Error(`the local stand-ins are missing: ${script}`);
  const child = spawn(
    process.execPath,
    [
      script,
      "--backend-port",
      portOf("VITE_BACKEND_URL"),
      "--site-port",
      portOf("VITE_SITE_ORIGIN"),
      "--cloud-port",
      portOf("VITE_CLOUD_ORIGIN"),
      "--logo-extract-port",
      portOf("VITE_LOGO_EXTRACT_ORIGIN"),
      "--favicon-port",
      portOf("VITE_FAVICON_ORIGIN"),
      "--partner-port",
      String(partnerPlatformPort(process.env)),
    ],
    { stdio: ["ignore", "pipe", "inherit"] },
  );
  const exited = new Promise((done) => child.once("exit", done));
  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
    await exited;
  };
  return new Promise((resolve, reject) => {
    createInterface({ input: child.stdout }).once("line", (line) =>
      resolve({ info: JSON.parse(line), stop }),
    );
    child.once("exit", (code) =>
      reject(
        new Error(
          `testkit/start.mjs exited (${code}) before it started; are its ports (${portOf("VITE_BACKEND_URL")}, ${portOf("VITE_SITE_ORIGIN")}, ${portOf("VITE_CLOUD_ORIGIN")}) in use?`,
        ),
      ),
    );
  });
}
