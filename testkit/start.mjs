#!/usr/bin/env node
// Starts the backend, website and cloud server stand-ins and prints, as one
// JSON line on standard output, their addresses, the publishable key and the
// demo accounts; then runs until stopped.
//   node start.mjs [--backend-port N] [--site-port N] [--cloud-port N] [--empty]
import { parseArgs } from 'node:util';
import { startBackend } from './backend/index.js';
import { startSite } from './site/index.js';
import { startCloud } from './cloud/index.js';

const { values } = parseArgs({
  options: {
    'backend-port': { type: 'string', default: process.env.TESTKIT_BACKEND_PORT ?? '0' },
    'site-port': { type: 'string', default: process.env.TESTKIT_SITE_PORT ?? '0' },
    'cloud-port': { type: 'string', default: process.env.TESTKIT_CLOUD_PORT ?? '0' },
    empty: { type: 'boolean', default: false },
  },
});

const backend = await startBackend({ port: Number(values['backend-port']), seed: !values.empty });
const site = await startSite({ port: Number(values['site-port']), backend });
const cloud = await startCloud({ port: Number(values['cloud-port']), backend });

process.stdout.write(`${JSON.stringify({
  backend: { url: backend.url, anonKey: backend.anonKey },
  site: { url: site.url, signInEndpoint: `${site.url}/api/auth/desktop`, lastLink: `${site.url}/__test/last-link?email=` },
  cloud: { url: cloud.url, faults: `${cloud.url}/__test/faults` },
  accounts: backend.accounts.map(({ email, password, role }) => ({ email, password, role })),
})}\n`);

let stopping = false;
async function stop() {
  if (stopping) return;
  stopping = true;
  await cloud.stop();
  await site.stop();
  await backend.stop();
  process.exit(0);
}
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
