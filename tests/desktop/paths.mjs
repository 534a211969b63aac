import { fileURLToPath } from 'node:url';
import { dirname, join, resolve } from 'node:path';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const programPath = process.env.PELBROOK_PROGRAM ?? join(root, 'build/host/src/app/pelbrook');
export const outputDir = join(root, 'test-output/desktop');
