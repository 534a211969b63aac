// Deterministic identifiers and pseudo-random choices, so every start of the
// demo holds the same rows.
import { createHash } from 'node:crypto';

// A name-based UUID (version 5 layout) that passes strict UUID checks.
export function uuidFor(name) {
  const h = createHash('sha1').update(`pelbrook-demo:${name}`).digest();
  h[6] = (h[6] & 0x0f) | 0x50;
  h[8] = (h[8] & 0x3f) | 0x80;
  const hex = h.subarray(0, 16).toString('hex');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

// mulberry32: a small seeded generator.
export function randomSource(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return {
    next,
    int: (lo, hi) => lo + Math.floor(next() * (hi - lo + 1)),
    pick: (list) => list[Math.floor(next() * list.length)],
    chance: (p) => next() < p,
  };
}

export const isoAgo = (now, hours) => new Date(now - hours * 3600 * 1000).toISOString();
export const dateAhead = (now, days) => new Date(now + days * 86400 * 1000).toISOString().slice(0, 10);
