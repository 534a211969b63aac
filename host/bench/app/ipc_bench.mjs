// The page<->host data path, measured from inside the page of the real
// program (Release, under Xvfb, driven through WebKitWebDriver), each figure
// beside a baseline taken in the same run, in interleaved pairs:
//   round trips of a trivial command, 1 and 64 in flight, beside postMessage to self;
//   a command that hops to the task pool beside one answered where it arrives;
//   16 MiB page -> disk (save_cloud_artifact) beside this process writing the same bytes to a
//   temporary file, fsyncing it, renaming it into place and fsyncing the folder, as the host
//   does; with the longest stall of the window's main loop and of the page's main thread
//   during the save;
//   16 MiB host -> page (read_cloud_step_chunk; asset fetch and the large-file read over the
//   channel to bytes and a blob: address, and WebKit's read of that address) beside the page's
//   own parse / cp;
//   list_runs of 10,000 local + 1,000 cloud runs at the page beside the command in-process.
// Usage: node ipc_bench.mjs <program> <store_bench> [rounds] [parts]
//   parts: a comma-separated choice of trips, save, read, list (default: all)
import { execFileSync } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';
import {
  closeSync, copyFileSync, existsSync, fsyncSync, mkdirSync, mkdtempSync, openSync, readFileSync, renameSync, rmSync, writeFileSync, writeSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { DesktopSession, pageCallFunction } from '../../../tests/desktop/webdriver.mjs';

const [program, storeBench, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText ?? 5);
const parts = new Set((process.argv[5] ?? 'trips,save,read,list').split(','));
const base = mkdtempSync(join(tmpdir(), 'pelbrook-ipc-bench-'));
const xdg = join(base, 'xdg');
const probe = join(base, 'loop-probe.txt');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * p))];
const ms = (value) => `${value.toFixed(value < 10 ? 3 : 1).padStart(9)} ms`;
const ratio = (a, b) => `${(a / b).toFixed(2).padStart(6)} x`;

let query = {
  operatorUserId: '11111111-2222-4333-8444-555555555555',
  candidateUserId: '66666666-7777-4888-8999-aaaaaaaaaaaa',
};
if (parts.has('list')) {
  console.log(`[bench ipc] building the data folder (10,000 local runs, 6,000 cloud runs) ...`);
  execFileSync(storeBench, ['make-history', xdg], { stdio: 'inherit' });
  query = JSON.parse(readFileSync(join(xdg, 'ids.json'), 'utf8'));
}

const session = await DesktopSession.start({
  binary: program,
  env: { XDG_DATA_HOME: xdg, XDG_STATE_HOME: join(base, 'state'), HOME: base, PELBROOK_LOOP_PROBE: probe },
});
const page = (source, args = []) => session.executeAsync(source, args);

try {
  await session.waitFor('return typeof window.__pelbrookChannel === "function" && !!document.querySelector("#root *")');
  // The bench's helpers, in the page: calls go exactly as the page's host module sends them.
  await session.execute(`
    ${pageCallFunction}
    window.__bench = {
      pageCall,
      selfMessage: () => new Promise((resolve) => {
        const onMessage = (event) => { if (event.data === 'bench') { window.removeEventListener('message', onMessage); resolve(); } };
        window.addEventListener('message', onMessage);
        window.postMessage('bench', '*');
      }),
      // Mean time per call of batches of \`per\` calls in a row (the page's clock is coarse).
      async batches(call, count, per) {
        const samples = [];
        for (let b = 0; b < count; b++) {
          const start = performance.now();
          for (let i = 0; i < per; i++) await call();
          samples.push((performance.now() - start) / per);
        }
        return samples;
      },
      // The longest gap between timer ticks of the page's main thread while \`work\` runs
      // (or, without work, over \`idleMs\`): how long the page could not run its own script.
      async stall(work, idleMs) {
        let last = performance.now();
        let longest = 0;
        let running = true;
        const tick = () => {
          const now = performance.now();
          longest = Math.max(longest, now - last);
          last = now;
          if (running) setTimeout(tick, 1);
        };
        setTimeout(tick, 1);
        const result = work ? await work() : await new Promise((r) => setTimeout(r, idleMs));
        running = false;
        return { result, longest };
      },
      async inFlight(call, width, repeats) {
        const start = performance.now();
        for (let r = 0; r < repeats; r++) await Promise.all(Array.from({ length: width }, call));
        return (width * repeats) / ((performance.now() - start) / 1000);
      },
    };
  `);

  if (parts.has('trips')) {
  // Round trips, 1 in flight: trivial native command, direct plugin command, postMessage to self.
  const kinds = {
    'app_data_dir (task pool)': `() => window.__bench.pageCall('app_data_dir', {})`,
    'plugin:app|version (direct)': `() => window.__bench.pageCall('plugin:app|version', {})`,
    'baseline: postMessage to self': `() => window.__bench.selfMessage()`,
  };
  const single = Object.fromEntries(Object.keys(kinds).map((k) => [k, []]));
  const wide = Object.fromEntries(Object.keys(kinds).map((k) => [k, []]));
  for (let r = 0; r < rounds; r++) {
    for (const [name, call] of Object.entries(kinds)) {
      single[name].push(...(await page(`const done = arguments[0]; window.__bench.batches(${call}, 100, 20).then(done);`)));
      wide[name].push(await page(`const done = arguments[0]; window.__bench.inFlight(${call}, 64, 40).then(done);`));
    }
  }
  console.log(`\nround trip from the page (batches of 20 calls in a row, ${rounds} x 100 batches)`);
  console.log('                                    median          p99     64 in flight');
  for (const name of Object.keys(kinds)) {
    console.log(`  ${name.padEnd(30)} ${ms(median(single[name]))} ${ms(percentile(single[name], 0.99))}   ${median(wide[name]).toFixed(0).padStart(7)} calls/s`);
  }
  const pool = median(wide['app_data_dir (task pool)']);
  const direct = median(wide['plugin:app|version (direct)']);
  console.log(`  64 in flight, pool command vs direct command: ${(pool / direct).toFixed(2)} x`);
  }

  // 16 MiB page -> disk (the read part reads the file saved here).
  const content = randomBytes(16 * 1024 * 1024);
  const sha256 = createHash('sha256').update(content).digest('hex');
  const ids = { operatorUserId: query.operatorUserId, candidateUserId: query.candidateUserId };
  await page(
    `const [size, done] = arguments;
     const bytes = new Uint8Array(size);
     for (let i = 0; i < size; i += 65536) crypto.getRandomValues(bytes.subarray(i, i + 65536));
     window.__bench.bytes = bytes;
     crypto.subtle.digest('SHA-256', bytes).then((d) => {
       window.__bench.sha256 = [...new Uint8Array(d)].map((b) => b.toString(16).padStart(2, '0')).join('');
       done();
     });`,
    [content.length],
  );
  const saves = [];
  const writes = [];
  const stalls = [];
  const idleStalls = [];
  const pageStalls = [];
  const pageIdleStalls = [];
  const probeLines = () => (existsSync(probe) ? readFileSync(probe, 'utf8').trim().split('\n') : []).map((l) => l.split(' '));
  const longestGap = (from, to) =>
    Math.max(0, ...probeLines().filter(([t]) => Number(t) >= from && Number(t) <= to).map((f) => Number(f[2])));
  // The baseline: the same bytes made durable in this process, the way the host does it.
  const baselineFolder = join(base, 'baseline');
  mkdirSync(baselineFolder, { recursive: true });
  const writeDurably = () => {
    const start = performance.now();
    const temporary = join(baselineFolder, '.tailored-resume.pdf.tmp');
    const file = openSync(temporary, 'w', 0o600);
    for (let at = 0; at < content.length; ) at += writeSync(file, content, at, content.length - at);
    fsyncSync(file);
    closeSync(file);
    renameSync(temporary, join(baselineFolder, 'tailored-resume.pdf'));
    const folder = openSync(baselineFolder, 'r');
    fsyncSync(folder);
    closeSync(folder);
    return performance.now() - start;
  };
  for (let r = 0; r < rounds; r++) {
    const runId = `7f000000-0000-4000-8000-${String(r).padStart(12, '0')}`;
    // An idle stretch first: the stall baselines of the window's loop and of the page.
    const idle = await page(`const done = arguments[0]; window.__bench.stall(null, 2100).then(done);`);
    pageIdleStalls.push(idle.longest);
    const started = Date.now();
    idleStalls.push(longestGap(started - 2100, started));
    const saved = await page(
      `const [ids, runId, done] = arguments;
       const payload = { ...ids, clientRunId: runId, relativePath: 'resume-tailoring/tailored-resume.pdf',
                         sha256: window.__bench.sha256, bytes: window.__bench.bytes };
       const start = performance.now();
       window.__bench.stall(() => window.__bench.pageCall('save_cloud_artifact', payload).then(
         (path) => ({ ms: performance.now() - start, path }), (error) => ({ error: String(error) }))).then(
         ({ result, longest }) => done({ ...result, longest }));`,
      [ids, runId],
    );
    if (saved.error) throw new Error(`save_cloud_artifact: ${saved.error}`);
    saves.push(saved.ms);
    pageStalls.push(saved.longest);
    await new Promise((r) => setTimeout(r, 1100)); // the probe reports each second
    stalls.push(longestGap(started, Date.now()));
    writes.push(writeDurably());
    if (r === 0) writeFileSync(join(base, 'saved-path.txt'), saved.path);
  }
  const worst = (values) => Math.max(...values).toFixed(1);
  console.log(`\n16 MiB page -> disk (median of ${rounds}, interleaved)`);
  console.log(`  save_cloud_artifact, page call to synced file ${ms(median(saves))}`);
  console.log(`  baseline: write, fsync, rename, fsync folder  ${ms(median(writes))}  (the same bytes, in this process)`);
  console.log(`  ratio                                         ${ratio(median(saves), median(writes))}`);
  console.log(`  longest main-loop stall during a save         ${ms(median(stalls))}  (worst ${worst(stalls)} ms; probe ticks every 2 ms)`);
  console.log(`    baseline: the same, idle before the save     ${ms(median(idleStalls))}  (worst ${worst(idleStalls)} ms)`);
  console.log(`  longest page main-thread stall during a save  ${ms(median(pageStalls))}  (worst ${worst(pageStalls)} ms; 1 ms timer)`);
  console.log(`    baseline: the same, idle before the save     ${ms(median(pageIdleStalls))}  (worst ${worst(pageIdleStalls)} ms)`);

  if (parts.has('read')) {
  // 16 MiB host -> page: a step chunk of 100 large events, and the saved PDF through asset://.
  const runId = '7f000000-0000-4000-8000-0000000000ff';
  const chunk = { schema: 1, owner: ids.operatorUserId, candidate_user_id: ids.candidateUserId, run_id: runId, events: [] };
  const filler = 'x'.repeat(Math.floor((16 * 1024 * 1024 - 4096) / 100) - 64);
  for (let seq = 1; seq <= 100; seq++) chunk.events.push({ seq, kind: 'step', detail: filler });
  const chunkText = Buffer.from(JSON.stringify(chunk));
  const chunkArtifact = { ...ids, clientRunId: runId, relativePath: 'cloud-steps/0000000001.json', sha256: createHash('sha256').update(chunkText).digest('hex') };
  const stored = await page(
    `const [artifact, text, done] = arguments;
     window.__bench.chunkText = text;
     window.__bench.pageCall('save_cloud_artifact', { ...artifact, bytes: new TextEncoder().encode(text) })
       .then(() => done(true), (e) => done(String(e)));`,
    [chunkArtifact, chunkText.toString()],
  );
  if (stored !== true) throw new Error(`storing the step chunk: ${stored}`);
  const savedPath = readFileSync(join(base, 'saved-path.txt'), 'utf8');
  const assetUrl = `asset://localhost/${encodeURIComponent(savedPath)}`;
  const reads = [];
  const parses = [];
  const fetches = [];
  const large = { bytes: [], blob: [], blobRead: [] };
  const cps = [];
  // The run drawer's large-file path: the host's read over the channel to bytes in the page,
  // then the blob: address the frame shows; and what WebKit's own load of that address costs.
  const largeRead = `const [path, size, done] = arguments; const start = performance.now();
    window.__bench.pageCall('read_large_asset', { path }).then((bytes) => {
      if (!(bytes instanceof Uint8Array) || bytes.length !== size) return done({ error: 'wrong bytes' });
      const got = performance.now();
      const address = URL.createObjectURL(new Blob([bytes], { type: 'application/pdf' }));
      const made = performance.now();
      fetch(address).then((r) => r.arrayBuffer()).then((b) => {
        URL.revokeObjectURL(address);
        done(b.byteLength === size ? { bytes: got - start, blob: made - start, blobRead: performance.now() - made } : { error: 'short blob' });
      });
    }, (error) => done({ error: String(error) }));`;
  for (let r = 0; r < rounds; r++) {
    reads.push(await page(
      `const [artifact, done] = arguments; const start = performance.now();
       window.__bench.pageCall('read_cloud_step_chunk', artifact).then((c) => done(c.events.length === 100 ? performance.now() - start : -1));`,
      [chunkArtifact],
    ));
    parses.push(await page(
      `const done = arguments[0]; const start = performance.now();
       const c = JSON.parse(window.__bench.chunkText); done(c.events.length === 100 ? performance.now() - start : -1);`,
    ));
    fetches.push(await page(
      `const [url, done] = arguments; const start = performance.now();
       fetch(url).then((r) => r.arrayBuffer()).then((b) => done(b.byteLength === ${content.length} ? performance.now() - start : -1));`,
      [assetUrl],
    ));
    const viaChannel = await page(largeRead, [savedPath, content.length]);
    if (viaChannel.error) throw new Error(`read_large_asset: ${viaChannel.error}`);
    for (const key of ['bytes', 'blob', 'blobRead']) large[key].push(viaChannel[key]);
    // cp's own work, without a process start: the bytes copied to a new file in this process.
    const copy = join(base, 'copy2.pdf');
    const start = performance.now();
    copyFileSync(savedPath, copy);
    cps.push(performance.now() - start);
  }
  console.log(`\n16 MiB host -> page (median of ${rounds}, interleaved)`);
  console.log(`  read_cloud_step_chunk, call to parsed object ${ms(median(reads))}`);
  console.log(`    baseline: the page's own JSON.parse        ${ms(median(parses))}`);
  console.log(`  asset:// fetch of the 16 MiB file           ${ms(median(fetches))}`);
  console.log(`  read_large_asset, call to bytes in the page ${ms(median(large.bytes))}`);
  console.log(`    ... and to its blob: address             ${ms(median(large.blob))}`);
  console.log(`    baseline: cp of the file                  ${ms(median(cps))}  (copyFileSync, in this process)`);
  // A PDF frame fires no load event in WebKitGTK, so the frame's own read of the address is
  // timed as a fetch of it.
  console.log(`  WebKit's read of the blob: address (fetch)  ${ms(median(large.blobRead))}`);
  }

  if (parts.has('list')) {
  // list_runs at the page beside the command in this machine's own process.
  const atPage = [];
  const inProcess = [];
  await page(`const [q, done] = arguments; window.__bench.pageCall('list_runs', q).then(() => done(true));`, [query]);
  for (let r = 0; r < rounds; r++) {
    atPage.push(await page(
      `const [q, done] = arguments; const start = performance.now();
       window.__bench.pageCall('list_runs', q).then((runs) => done({ ms: performance.now() - start, n: runs.length }));`,
      [query],
    ));
    inProcess.push(Number(execFileSync(storeBench, ['time-list', xdg]).toString().trim()));
  }
  const pageMs = median(atPage.map((a) => a.ms));
  console.log(`\nlist_runs, 10,000 local + 1,000 cloud runs of the candidate (median of ${rounds}, interleaved)`);
  console.log(`  at the page, call to parsed records ${ms(pageMs)}  (${atPage[0].n} records)`);
  console.log(`  baseline: the command in-process    ${ms(median(inProcess))}`);
  console.log(`  ratio                               ${ratio(pageMs, median(inProcess))}`);
  }
} finally {
  await session.stop();
  rmSync(base, { recursive: true, force: true });
}
