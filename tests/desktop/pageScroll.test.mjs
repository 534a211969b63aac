// Moving between pages in the real window: the main area is one scrolling box for every page,
// and a page opened from a tab starts at its top, not at the position the page before it was
// scrolled to (WebKitGTK keeps that position where Chromium happens to clamp it to the top).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { desktopProgram } from './desktopProgram.mjs';
import { twoFrames } from './pageSteps.mjs';

const program = desktopProgram('page-scroll');
const CANDIDATE = 'jordan.lee@pelbrook.test';

const shellTop = () => program.session.execute('return document.querySelector(".app-shell").scrollTop');

async function openTab(label, path) {
  const { session } = program;
  await session.execute(
    '[...document.querySelectorAll(".tab-nav")].find((t) => t.textContent.trim() === arguments[0]).click()',
    [label],
  );
  await session.waitFor(`return location.pathname === ${JSON.stringify(path)} && !!document.querySelector(".page-hero-title, h1, h2")`);
  // Two frames, so the page has laid itself out.
  await twoFrames(session);
}

test('a page opened from a tab starts at its top', async () => {
  const { session } = program;
  await program.signInAs(CANDIDATE, { skipTour: true });

  const pages = [
    ['Profile', '/profile'],
    ['Documents', '/documents'],
    ['Preferences', '/settings'],
    ['Matches', '/'],
  ];
  // Once round first, so each page comes back at once from what it has read, as it does for a
  // user moving between them.
  for (const [label, path] of pages) await openTab(label, path);
  // Round again from the board, where the first round ended.
  for (const [label, path] of pages) {
    await session.execute('const box = document.querySelector(".app-shell"); box.scrollTop = box.scrollHeight;');
    assert.ok((await shellTop()) > 0, `the page before ${label} scrolls`);
    await openTab(label, path);
    assert.deepEqual([label, await shellTop()], [label, 0]);
  }
});
