// Starts the program and a bare web view page set up alike in interleaved pairs
// under the probe, each run gone (all its processes) before the next starts, and
// reports the median time to the first paint of the sign-in form (the bare
// page's form) and the memory (PSS) of all its processes at that moment; then,
// both started by WebKitWebDriver, the memory 10 s after a demo user signed in
// (worker included) beside the bare page 10 s after its form.
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startLocalServices } from '../../../web/tests/browser/localServices.mjs';
import { DesktopSession } from '../../../tests/desktop/webdriver.mjs';

const [program, baseline, runsText] = process.argv.slice(2);
const runs = Number(runsText ?? 5);
const settleMs = 10000;

function children(pid) {
  const all = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === pid) all.push(Number(entry));
    } catch {}
  }
  return all.flatMap((child) => [child, ...children(child)]);
}

function pssKiB(pid) {
  try {
    const match = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

const treeMiB = (pids) => pids.reduce((sum, pid) => sum + pssKiB(pid), 0) / 1024;
const alive = (pid) => {
  try {
    return !/^\S+ \([^)]*\) Z/.test(readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Ends a run and waits until none of its processes is left.
async function gone(child, pids) {
  child.kill('SIGTERM');
  const deadline = Date.now() + 10000;
  while (pids.some(alive)) {
    if (Date.now() > deadline) for (const pid of pids) try { process.kill(pid, 'SIGKILL'); } catch {}
    await sleep(50);
  }
}

function homeEnv() {
  const home = mkdtempSync(join(tmpdir(), 'pelbrook-bench-'));
  return { XDG_DATA_HOME: join(home, 'data'), XDG_STATE_HOME: join(home, 'state'), HOME: home };
}

function once(binary, measureAfterMs = 500) {
  return new Promise((resolve, reject) => {
    const child = spawn(binary, [], {
      env: { ...process.env, PELBROOK_STARTUP_PROBE: 'phases', ...homeEnv() },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    let buffer = '';
    const timer = setTimeout(() => { child.kill('SIGKILL'); reject(new Error(`${binary}: no first paint in 30 s`)); }, 30000);
    child.stderr.on('data', (chunk) => {
      buffer += chunk;
      if (/first-paint-failed/.test(buffer)) reject(new Error(`${binary}: ${buffer.trim()}`));
      const match = /first-paint-ms ([\d.]+)/.exec(buffer);
      if (!match || child.measured) return;
      child.measured = true;
      clearTimeout(timer);
      setTimeout(async () => {
        const pids = [child.pid, ...children(child.pid)];
        const memory = treeMiB(pids);
        await gone(child, [child.pid, ...children(child.pid)]);
        resolve({ paint: Number(match[1]), memoryMiB: memory, processes: pids.length, phases: phasesOf(buffer) });
      }, measureAfterMs);
    });
  });
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Where the time before the form went, in ms: process start to the page's navigation, to the
// document's response, to the start of the page's module (its script fetched, compiled and its
// imports run; the bare page has none), to the first session read, to the form's paint.
function phasesOf(output) {
  const start = /process-start (\d+)/.exec(output);
  const phases = /first-paint-phases (.*)/.exec(output);
  if (!start || !phases) return null;
  const p = JSON.parse(phases[1]);
  const mark = (name, otherwise) => p.marks.find(([n]) => n === name)?.[1] ?? otherwise;
  const module = mark('app:module', p.response);
  const session = mark('app:session-read', module);
  return { navigation: p.navigation - start[1], response: p.response - p.navigation, module: module - p.response, session: session - module, form: p.form - session };
}

const base = [];
const app = [];
for (let i = 0; i < runs; i++) {
  base.push(await once(baseline));
  app.push(await once(program));
}
const summary = (samples) => ({
  paint: median(samples.map((s) => s.paint)),
  memory: median(samples.map((s) => s.memoryMiB)),
  processes: samples[0].processes,
});
const b = summary(base);
const a = summary(app);
console.log(`start-up over ${runs} interleaved pairs (medians)`);
console.log(`                      form painted    memory (PSS, all processes)`);
console.log(`bare page, same view  ${b.paint.toFixed(0).padStart(6)} ms   ${b.memory.toFixed(1).padStart(8)} MiB (${b.processes} processes)`);
console.log(`Pelbrook              ${a.paint.toFixed(0).padStart(6)} ms   ${a.memory.toFixed(1).padStart(8)} MiB (${a.processes} processes)`);
const phase = (samples, name) => median(samples.map((s) => s.phases?.[name] ?? NaN)).toFixed(0).padStart(6);
for (const [name, label] of [['navigation', 'start to navigation'], ['response', 'navigation to document'], ['module', 'document to module run'], ['session', 'module to session read'], ['form', 'session read to form paint']]) {
  console.log(`  ${label.padEnd(26)} bare ${phase(base, name)} ms   Pelbrook ${phase(app, name)} ms`);
}
console.log(`ratio                 ${(a.paint / b.paint).toFixed(2).padStart(6)} x    ${(a.memory / b.memory).toFixed(2).padStart(8)} x   (goal for the paint: 1.1 x or less)`);

// Memory 10 s after sign-in beside the bare page 10 s after its form: both started by
// WebKitWebDriver in the same way, in interleaved pairs whose order turns each round.
const memoryRuns = Number(process.env.MEMORY_RUNS ?? 3);
const services = await startLocalServices();
const { email, password } = services.info.accounts.find((account) => account.email === 'jordan.lee@pelbrook.test');

async function driven(binary, drive) {
  const session = await DesktopSession.start({ binary, env: homeEnv() });
  try {
    await session.waitFor('return !!document.querySelector("form input")', 30000);
    await drive(session);
    await sleep(settleMs);
    const pids = children(session.driver.pid);
    const worker = pids.find((pid) => {
      try {
        return /desktop-bridge/.test(readFileSync(`/proc/${pid}/cmdline`, 'utf8'));
      } catch {
        return false;
      }
    });
    return { memory: treeMiB(pids), worker: worker ? pssKiB(worker) / 1024 : 0 };
  } finally {
    await session.stop();
  }
}

const signIn = async (session) => {
  await session.type('#signin-email', email);
  await session.type('#signin-password', password);
  await session.click('.signin-card button[type="submit"]');
  await session.waitFor('return location.pathname === "/" && !!document.querySelector(".shell-bar")', 30000);
};

const bareMemory = [];
const signedIn = [];
try {
  for (let i = 0; i < memoryRuns; i++) {
    const pair = [
      async () => bareMemory.push(await driven(baseline, async () => {})),
      async () => signedIn.push(await driven(program, signIn)),
    ];
    if (i % 2 === 1) pair.reverse();
    for (const side of pair) await side();
  }
} finally {
  await services.stop();
}
const bareMiB = median(bareMemory.map((m) => m.memory));
const signedInMiB = median(signedIn.map((m) => m.memory));
const workerMiB = median(signedIn.map((m) => m.worker));
console.log(`\nmemory ${settleMs / 1000} s after a demo sign-in (PSS, all processes; ${memoryRuns} interleaved pairs under WebKitWebDriver, medians)`);
console.log(`bare page, ${settleMs / 1000} s after its form       ${bareMiB.toFixed(1).padStart(8)} MiB`);
console.log(`Pelbrook signed in                ${signedInMiB.toFixed(1).padStart(8)} MiB  (of it the worker ${workerMiB.toFixed(1)} MiB)`);
console.log(`ratio                             ${(signedInMiB / bareMiB).toFixed(2).padStart(8)} x  (without the worker ${((signedInMiB - workerMiB) / bareMiB).toFixed(2)} x)`);
