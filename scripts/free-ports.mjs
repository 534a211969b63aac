#!/usr/bin/env node
// Prints `export NAME=ADDRESS` lines that give every local stand-in the front end is built
// against a free port on 127.0.0.1, for the settings the environment does not already set.
// The tests use it so that they never collide with a running demo or with each other.
//   free-ports.mjs                every stand-in on a free port
//   free-ports.mjs --demo         the demo's fixed ports (web/buildSettingDefaults.mjs) where they
//                                 are free, a free port for each one that is taken (with a note
//                                 on standard error); nothing when all are free
//   free-ports.mjs --testkit-args the ports of the environment's settings as arguments of
//                                 testkit/start.mjs
import { createServer } from 'node:net';
import { buildSettingDefaults, resolveBuildSettings } from '../web/buildSettingDefaults.mjs';

const SERVICES = {
  VITE_BACKEND_URL: ['backend', 'backend'],
  VITE_SITE_ORIGIN: ['website', 'site'],
  VITE_CLOUD_ORIGIN: ['cloud server', 'cloud'],
  VITE_TOVREN_SUPABASE_URL: ['partner platform', 'partner'],
  VITE_LOGO_EXTRACT_ORIGIN: ['logo extraction', 'logo-extract'],
  VITE_FAVICON_ORIGIN: ['favicons', 'favicon'],
};

/** A port that is free now (the system picks it), or whether `port` is free. */
function listenOn(port) {
  return new Promise((resolve) => {
    const server = createServer();
    server.once('error', () => resolve(null));
    server.listen(port, '127.0.0.1', () => {
      const { port: taken } = server.address();
      server.close(() => resolve(taken));
    });
  });
}

async function freeAddress() {
  return `http://127.0.0.1:${await listenOn(0)}`;
}

function portOf(address) {
  return Number(new URL(address).port);
}

const lines = [];
function use(name, address) {
  lines.push(`export ${name}=${address}`);
  // The partner platform is also the one staffing address the build allows.
  if (name === 'VITE_TOVREN_SUPABASE_URL' && process.env.VITE_STAFFING_EXTRA_ORIGINS === undefined) {
    lines.push(`export VITE_STAFFING_EXTRA_ORIGINS=${address}`);
  }
}

const mode = process.argv[2] ?? '';
if (mode === '--testkit-args') {
  const settings = resolveBuildSettings(process.env);
  const args = Object.entries(SERVICES).map(([name, [, flag]]) => `--${flag}-port ${portOf(settings[name])}`);
  process.stdout.write(`${args.join(' ')}\n`);
} else if (mode === '--demo') {
  let backendMoved = false;
  for (const [name, [label]] of Object.entries(SERVICES)) {
    if (process.env[name]) continue;
    const fixed = buildSettingDefaults[name];
    const fixedFree = (await listenOn(portOf(fixed))) !== null;
    // The partner platform's address follows the backend's unless it is given too.
    const mustName = name === 'VITE_TOVREN_SUPABASE_URL' && backendMoved;
    if (fixedFree && !mustName) continue;
    const address = fixedFree ? fixed : await freeAddress();
    if (!fixedFree) process.stderr.write(`[run] ${fixed} (${label}) is taken; the demo uses ${address} instead\n`);
    if (name === 'VITE_BACKEND_URL') backendMoved = true;
    use(name, address);
  }
  process.stdout.write(lines.map((line) => `${line}\n`).join(''));
} else {
  for (const name of Object.keys(SERVICES)) {
    if (!process.env[name]) use(name, await freeAddress());
  }
  process.stdout.write(lines.map((line) => `${line}\n`).join(''));
}
