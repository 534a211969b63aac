#!/usr/bin/env node
// Starts the backend, website and cloud server stand-ins and prints, as one
// JSON line on standard output, their addresses, the publishable key and the
// demo accounts; then runs until stopped.
// A second backend of the same kind stands in for the partners' own staffing
// platform and the built-in connector's project.
//   node start.mjs [--backend-port N] [--site-port N] [--cloud-port N]
//                  [--logo-extract-port N] [--favicon-port N] [--partner-port N]
//                  [--bench-board N] [--empty]
import { parseArgs } from 'node:util';
import { startBackend } from './backend/index.js';
import { PARTNER_PLATFORM_ANON_KEY } from './backend/keys.js';
import { startSite } from './site/index.js';
import { startCloud } from './cloud/index.js';
import { startLogoServices } from './logos/index.js';

const { values } = parseArgs({
  options: {
    'backend-port': { type: 'string', default: process.env.TESTKIT_BACKEND_PORT ?? '0' },
    'site-port': { type: 'string', default: process.env.TESTKIT_SITE_PORT ?? '0' },
    'cloud-port': { type: 'string', default: process.env.TESTKIT_CLOUD_PORT ?? '0' },
    'logo-extract-port': { type: 'string', default: process.env.TESTKIT_LOGO_EXTRACT_PORT ?? '0' },
    'favicon-port': { type: 'string', default: process.env.TESTKIT_FAVICON_PORT ?? '0' },
    'partner-port': { type: 'string', default: process.env.TESTKIT_PARTNER_PORT ?? '0' },
    empty: { type: 'boolean', default: false },
    // Also a candidate with this many matches, for the board's benchmark.
    'bench-board': { type: 'string', default: process.env.TESTKIT_BENCH_BOARD ?? '0' },
  },
});

// The partner platform starts beside the main backend; the main backend's seed waits for its
// address only when it lists it.
const partnerStarting = startBackend({
  port: Number(values['partner-port']),
  seed: values.empty ? false : 'platform',
  anonKey: PARTNER_PLATFORM_ANON_KEY,
});
const backend = await startBackend({
  port: Number(values['backend-port']),
  seed: !values.empty,
  benchBoard: Number(values['bench-board']),
  staffingPlatform: partnerStarting.then(({ url, anonKey }) => ({ url, anonKey })),
});
const partner = await partnerStarting;
const site = await startSite({ port: Number(values['site-port']), backend });
const cloud = await startCloud({ port: Number(values['cloud-port']), backend });
// Logos only decorate the board: when another copy of the stand-ins holds these
// ports (parallel test runs), this one takes free ports instead of failing.
const logos = await startLogoServices({ extractPort: Number(values['logo-extract-port']), faviconPort: Number(values['favicon-port']) })
  .catch((error) => {
    if (error?.code !== 'EADDRINUSE') throw error;
    process.stderr.write('[testkit] logo service ports in use; the logo stand-ins take free ports\n');
    return startLogoServices();
  });

process.stdout.write(`${JSON.stringify({
  backend: { url: backend.url, anonKey: backend.anonKey },
  site: { url: site.url, signInEndpoint: `${site.url}/api/auth/desktop`, lastLink: `${site.url}/__test/last-link?email=` },
  cloud: { url: cloud.url, faults: `${cloud.url}/__test/faults` },
  logos: { extraction: logos.extractionUrl, favicon: logos.faviconUrl },
  partner: {
    url: partner.url,
    anonKey: partner.anonKey,
    accounts: partner.accounts.map(({ email, password, role }) => ({ email, password, role })),
  },
  accounts: backend.accounts.map(({ email, password, role }) => ({ email, password, role })),
})}\n`);

let stopping = false;
async function stop() {
  if (stopping) return;
  stopping = true;
  await logos.stop();
  await cloud.stop();
  await site.stop();
  await backend.stop();
  await partner.stop();
  process.exit(0);
}
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
