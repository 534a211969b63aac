// The real program under Xvfb: it starts, shows its embedded page, answers the
// page's calls and rejects unknown ones with the not-found text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { desktopProgram } from './desktopProgram.mjs';
import { invokeScript } from './webdriver.mjs';
import { outputDir } from './paths.mjs';

const program = desktopProgram('desktop', {
  services: false,
  ready: 'return document.readyState === "complete" && !!document.querySelector("#root *")',
});
const { home } = program;

test('a native command answers the page', async () => {
  const answer = await program.session.executeAsync(invokeScript, ['app_data_dir', {}]);
  assert.deepEqual(answer, { ok: true, value: join(home, 'data', 'com.pelbrook.desktop') });
});

test('an unknown command is rejected with the not-found text', async () => {
  const answer = await program.session.executeAsync(invokeScript, ['no_such_command', {}]);
  assert.equal(answer.ok, false);
  assert.equal(answer.error, 'command no_such_command not found');
});

test('a missing argument is rejected before the command runs', async () => {
  const answer = await program.session.executeAsync(invokeScript, ['open_path', {}]);
  assert.equal(answer.ok, false);
  assert.equal(answer.error, 'invalid args `path` for command `open_path`: command open_path missing required key path');
});

test('the window shows a page that is not blank', async () => {
  // The first screen (sign-in, as nobody is signed in here) fades in; wait until it has.
  await program.session.waitFor('const stage = document.querySelector(".signin-stage"); return !!stage && getComputedStyle(stage).opacity === "1"');
  const png = await program.session.screenshot();
  mkdirSync(outputDir, { recursive: true });
  const file = join(outputDir, 'start-page.png');
  writeFileSync(file, png);
  const deviation = Number(execFileSync('convert', [file, '-format', '%[fx:standard_deviation]', 'info:']).toString());
  assert.ok(deviation > 0.01, `screenshot looks blank (standard deviation ${deviation})`);
});
