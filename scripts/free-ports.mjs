#!/usr/bin/env node
// Prints `export NAME=ADDRESS` lines that give every local stand-in the front end is built
// against a free port on 127.0.0.1, for the settings the environment does not already set.
// The tests use it so that they never collide with a running demo (scripts/run keeps the
// fixed ports of web/buildSettingDefaults.mjs) or with each other.
import { createServer } from 'node:net';

const SERVICES = [
  'VITE_BACKEND_URL',
  'VITE_SITE_ORIGIN',
  'VITE_CLOUD_ORIGIN',
  'VITE_TOVREN_SUPABASE_URL',
  'VITE_LOGO_EXTRACT_ORIGIN',
  'VITE_FAVICON_ORIGIN',
];

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const lines = [];
for (const name of SERVICES) {
  if (process.env[name]) continue;
  const address = `http://127.0.0.1:${await freePort()}`;
  lines.push(`export ${name}=${address}`);
  // The partner platform is also the one staffing address the test build allows.
  if (name === 'VITE_TOVREN_SUPABASE_URL' && process.env.VITE_STAFFING_EXTRA_ORIGINS === undefined) {
    lines.push(`export VITE_STAFFING_EXTRA_ORIGINS=${address}`);
  }
}
process.stdout.write(lines.map((line) => `${line}\n`).join(''));
