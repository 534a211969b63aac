// Starts a program several times under the probe, and reports the median time
// to first paint and the memory (PSS) of all its processes at that moment.
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [program, baseline, runsText] = process.argv.slice(2);
const runs = Number(runsText ?? 5);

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

function once(binary) {
  return new Promise((resolve, reject) => {
    const home = mkdtempSync(join(tmpdir(), 'pelbrook-bench-'));
    const child = spawn(binary, [], {
      env: { ...process.env, PELBROOK_STARTUP_PROBE: '1', XDG_DATA_HOME: join(home, 'data'), XDG_STATE_HOME: join(home, 'state') },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    let buffer = '';
    const timer = setTimeout(() => { child.kill('SIGKILL'); reject(new Error(`${binary}: no first paint in 30 s`)); }, 30000);
    child.stderr.on('data', (chunk) => {
      buffer += chunk;
      const match = /first-paint-ms ([\d.]+)/.exec(buffer);
      if (!match) return;
      clearTimeout(timer);
      setTimeout(() => {
        const pids = [child.pid, ...children(child.pid)];
        const memory = pids.reduce((sum, pid) => sum + pssKiB(pid), 0);
        child.kill('SIGTERM');
        resolve({ paint: Number(match[1]), memoryMiB: memory / 1024, processes: pids.length });
      }, 500);
    });
  });
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function measure(binary) {
  const samples = [];
  for (let i = 0; i < runs; i++) samples.push(await once(binary));
  return {
    paint: median(samples.map((s) => s.paint)),
    memory: median(samples.map((s) => s.memoryMiB)),
    processes: samples[0].processes,
  };
}

const base = await measure(baseline);
const app = await measure(program);
console.log(`start-up over ${runs} runs each (medians)`);
console.log(`                      first paint     memory (PSS, all processes)`);
console.log(`bare GTK + web view   ${base.paint.toFixed(0).padStart(6)} ms   ${base.memory.toFixed(1).padStart(8)} MiB (${base.processes} processes)`);
console.log(`Pelbrook              ${app.paint.toFixed(0).padStart(6)} ms   ${app.memory.toFixed(1).padStart(8)} MiB (${app.processes} processes)`);
console.log(`ratio                 ${(app.paint / base.paint).toFixed(2).padStart(6)} x    ${(app.memory / base.memory).toFixed(2).padStart(8)} x`);
