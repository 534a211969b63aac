// The program's own process as a test sees it from outside.
import { readdirSync, readFileSync, readlinkSync } from 'node:fs';
import { programPath } from './paths.mjs';

// The program the driver started: its child running our binary.
export function hostPid(driverPid) {
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const status = readFileSync(`/proc/${name}/status`, 'utf8');
      if (Number(/^PPid:\s+(\d+)/m.exec(status)?.[1]) !== driverPid) continue;
      if (readlinkSync(`/proc/${name}/exe`) === programPath) return Number(name);
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  throw new Error('the program is not running');
}

// The process's peak resident memory so far.
export const peakMiB = (pid) => Number(/^VmHWM:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) / 1024;
