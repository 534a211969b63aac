// "Recent work" in the real program (Release, under Xvfb, through WebKitWebDriver) over a heavy
// data folder: 10,000 local runs linked to the candidate in the backend and 1,000 cloud runs of
// the candidate (plus 5,000 of others). From the click on the tab it measures the first rows
// painted and seen (the rows fade in) and the moment after which the page never again blocks for
// more than 50 ms, with the longest block; beside it, in the same run and interleaved, the list_runs command alone called
// from the page with the same arguments.
// Usage: node history_bench.mjs <program> <store_bench> [rounds]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { buildSettingDefaults } from '../../../web/buildSettingDefaults.mjs';
import { startBackend } from '../../../testkit/backend/index.js';
import { startSite } from '../../../testkit/site/index.js';
import { startCloud } from '../../../testkit/cloud/index.js';
import { DesktopSession, pageCallFunction } from '../../../tests/desktop/webdriver.mjs';

const [program, storeBench, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText ?? 5);
const base = mkdtempSync(join(tmpdir(), 'pelbrook-history-bench-'));
const xdg = join(base, 'xdg');
const portOf = (name) => Number(new URL(process.env[name] || buildSettingDefaults[name]).port);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(1).padStart(9)} ms`;

const backend = await startBackend({ port: portOf('VITE_BACKEND_URL'), seed: true });
const site = await startSite({ port: portOf('VITE_SITE_ORIGIN'), backend });
const cloud = await startCloud({ port: portOf('VITE_CLOUD_ORIGIN'), backend });
const account = backend.accounts.find((a) => a.email === 'jordan.lee@pelbrook.test');
let session;

try {
  const signIn = await fetch(`${backend.url}/auth/v1/token?grant_type=password`, {
    method: 'POST',
    headers: { apikey: backend.anonKey, 'content-type': 'application/json' },
    body: JSON.stringify({ email: account.email, password: account.password }),
  }).then((r) => r.json());
  const userId = signIn.user.id;

  console.log('[bench history] building the data folder (10,000 local runs, 1,000 + 5,000 cloud runs) ...');
  execFileSync(storeBench, ['make-history', xdg, userId, userId], { stdio: 'inherit' });
  const query = JSON.parse(readFileSync(join(xdg, 'ids.json'), 'utf8'));
  console.log('[bench history] linking the 10,000 local runs to the candidate in the backend ...');
  for (let i = 0; i < query.localRunIds.length; i += 1000) {
    const rows = query.localRunIds.slice(i, i + 1000).map((run_id) => ({ user_id: userId, run_id, outcome: 'applied' }));
    const res = await fetch(`${backend.url}/rest/v1/application_runs`, {
      method: 'POST',
      headers: { apikey: backend.serviceKey, authorization: `Bearer ${backend.serviceKey}`, 'content-type': 'application/json', prefer: 'return=minimal' },
      body: JSON.stringify(rows),
    });
    if (!res.ok) throw new Error(`linking runs failed: ${res.status} ${await res.text()}`);
  }

  session = await DesktopSession.start({ binary: program, env: { XDG_DATA_HOME: xdg, XDG_STATE_HOME: join(base, 'state'), HOME: base } });
  await session.call('POST', '/timeouts', { script: 120000 });
  await session.waitFor('return !!document.querySelector("#signin-email")', 30000);
  await session.type('#signin-email', account.email);
  await session.type('#signin-password', account.password);
  await session.click('.signin-card button[type="submit"]');
  await session.waitFor('return !!document.querySelector(".shell-bar")', 30000);
  await session.waitFor('return !!document.querySelector(".tour-card")');
  await session.click('.tour-card .tour-skip');
  await session.execute(`
    ${pageCallFunction}
    window.__bench = {
      pageCall,
      tab: (name) => [...document.querySelectorAll('.tab-nav')].find((t) => t.textContent === name).click(),
      // From the click: first rows painted and seen, and the end of the last block of the main thread
      // longer than 50 ms before 1.5 s of quiet.
      openHistory() {
        performance.clearMarks();
        return new Promise((resolve) => {
          const start = performance.now();
          const phases = () => Object.fromEntries(performance.getEntriesByType('mark').filter((m) => m.name.startsWith('history:')).map((m) => [m.name.slice(8), m.startTime - start]));
          // Every mark of the load in order, printed per round with HISTORY_MARKS=1.
          window.__allMarks = () => performance.getEntriesByType('mark').filter((m) => m.name.startsWith('history:')).map((m) => m.name.slice(8) + '@' + (m.startTime - start).toFixed(0)).join(' ');
          let first = null;
          let inserted = null;
          let last = start;
          let settledAt = start;
          let longest = 0;
          const beat = setInterval(() => {
            const now = performance.now();
            const gap = now - last;
            last = now;
            if (gap > longest) longest = gap;
            if (gap > 50) settledAt = now;
            if (first !== null && now - Math.max(settledAt, start + first) > 1500) {
              clearInterval(beat);
              clearTimeout(giveUp);
              observer.disconnect();
              resolve({ marks: window.__allMarks(), first, inserted, ready: Math.max(settledAt - start, first), longest, rows: document.querySelectorAll('.history-row').length, phases: phases() });
            }
          }, 4);
          const giveUp = setTimeout(() => {
            clearInterval(beat);
            observer.disconnect();
            resolve({ failed: document.querySelector('.page')?.innerText.slice(0, 400) ?? 'no page' });
          }, 90000);
          // The rows are on screen once the frame that lays them out is painted: a message
          // posted from that frame's animation callback runs after its paint. The list's rows
          // fade in, so a row counts as seen only from the first painted frame in which it is
          // at least half opaque; the frame that first holds the rows is reported beside it.
          const afterPaint = new MessageChannel();
          const opacityOf = (row) => {
            let value = 1;
            for (let node = row; node && node !== document.body; node = node.parentElement) value *= Number(getComputedStyle(node).opacity);
            return value;
          };
          afterPaint.port1.onmessage = () => {
            const now = performance.now() - start;
            if (inserted === null) inserted = now;
            const row = document.querySelector('.history-row');
            if (row && opacityOf(row) >= 0.5) first = now;
            else requestAnimationFrame(() => afterPaint.port2.postMessage(null));
          };
          let stamping = false;
          const observer = new MutationObserver(() => {
            if (!stamping && document.querySelector('.history-row')) {
              stamping = true;
              requestAnimationFrame(() => afterPaint.port2.postMessage(null));
            }
          });
          observer.observe(document.body, { childList: true, subtree: true });
          window.__bench.tab('Recent work');
        });
      },
    };
  `);
  const page = (source, args = []) => session.call('POST', '/execute/async', { script: source, args }, 120000);
  const opened = [];
  const alone = [];
  // One untimed round warms the program's caches for both.
  for (let r = -1; r < rounds; r++) {
    await page(`const done = arguments[0]; window.__bench.tab('Preferences'); setTimeout(() => done(true), 3000);`);
    const open = await page(`const done = arguments[0]; window.__bench.openHistory().then(done);`);
    if (open.failed) throw new Error(`"Recent work" showed no rows: ${open.failed}`);
    const command = await page(
      `const [q, done] = arguments; const start = performance.now();
       window.__bench.pageCall('list_runs', q).then((runs) => done({ ms: performance.now() - start, n: runs.length }));`,
      [query],
    );
    if (r >= 0) {
      if (process.env.HISTORY_MARKS) console.log(open.marks, 'inserted', open.inserted, 'first', open.first);
      opened.push(open);
      alone.push(command);
    }
  }
  const first = median(opened.map((o) => o.first));
  const inserted = median(opened.map((o) => o.inserted));
  const ready = median(opened.map((o) => o.ready));
  const longest = median(opened.map((o) => o.longest));
  const command = median(alone.map((a) => a.ms));
  console.log(`\n"Recent work" over ${alone[0].n.toLocaleString('en-US')} listed runs (median of ${rounds}, interleaved)`);
  console.log(`  click to first rows seen (half opaque)    ${ms(first)}  (${opened[0].rows} rows drawn)`);
  console.log(`  click to the first frame holding rows     ${ms(inserted)}  (still fading in)`);
  console.log(`  click to the page answering input again   ${ms(ready)}`);
  console.log(`  longest block of the page                 ${ms(longest)}`);
  const afterLink = (stamp) => median(opened.map((o) => o[stamp] - (o.phases.linked ?? NaN)));
  console.log(`  link read done to the first frame with rows ${ms(afterLink('inserted'))}`);
  console.log(`  link read done to rows seen              ${ms(afterLink('first'))}`);
  for (const name of ['scope', 'early', 'linked', 'listed', 'rows']) {
    console.log(`    phase ${name.padEnd(7)} reached at            ${ms(median(opened.map((o) => o.phases[name] ?? NaN)))}`);
  }
  console.log(`  baseline: list_runs alone, from the page  ${ms(command)}`);
  console.log(`  first rows / list_runs alone              ${(first / command).toFixed(2).padStart(9)} x   (goal: 1.3 x or less)`);
} finally {
  await session?.stop();
  await cloud.stop();
  await site.stop();
  await backend.stop();
  rmSync(base, { recursive: true, force: true });
}
