// How the program ends when it cannot start: exit code 101, with or without
// anyone reading its standard error.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { programPath } from './paths.mjs';

const noDisplay = { ...process.env, DISPLAY: '', WAYLAND_DISPLAY: '', XDG_DATA_HOME: '/tmp/pelbrook-nodisplay' };

test('without a display the program ends with exit code 101 and says why', () => {
  const result = spawnSync(programPath, [], { env: noDisplay, encoding: 'utf8', timeout: 20000 });
  assert.equal(result.status, 101);
  assert.match(result.stderr, /error while running the application/);
});

test('the exit code is the same when there is no standard error at all', () => {
  // "2>&-" starts the program with its standard error closed, not redirected.
  const result = spawnSync('sh', ['-c', '"$0" 2>&-', programPath], { env: noDisplay, timeout: 20000 });
  assert.equal(result.status, 101);
});
