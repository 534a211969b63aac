// Moving between pages in the real window: the document scrolls for every page,
// and a page opened from a tab starts at its top, not at the position the page before it was
// scrolled to (WebKitGTK keeps that position where Chromium happens to clamp it to the top); and
// the page behind an open drawer does not move under the wheel; the bar stays at the top while
// the wheel or the keyboard scrolls the page under it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { desktopProgram } from './desktopProgram.mjs';
import { twoFrames } from './pageSteps.mjs';

const program = desktopProgram('page-scroll');
const CANDIDATE = 'jordan.lee@pelbrook.test';

const shellTop = () => program.session.execute('return document.scrollingElement.scrollTop');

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
    await session.execute('const box = document.scrollingElement; box.scrollTop = box.scrollHeight;');
    assert.ok((await shellTop()) > 0, `the page before ${label} scrolls`);
    await openTab(label, path);
    assert.deepEqual([label, await shellTop()], [label, 0]);
  }
});

// One notch of real wheel input at a point of the window. WebKitWebDriver takes a wheel
// source's deltas as positions for as long as the session lasts, so each call goes one notch
// further than the last.
let wheelAt = 0;
async function wheel(x, y) {
  const { session } = program;
  wheelAt += 400;
  await session.call('POST', '/actions', {
    actions: [{ type: 'wheel', id: 'wheel', actions: [{ type: 'scroll', x, y, deltaX: 0, deltaY: wheelAt, duration: 16, origin: 'viewport' }] }],
  });
  await twoFrames(session);
}

test('the page behind an open drawer stays still under the wheel', async () => {
  const { session } = program;
  await openTab('Profile', '/profile');
  // However short the page is, it is made long enough to scroll.
  await session.execute('document.body.style.minHeight = "300vh"');
  await session.click('button[aria-label="Edit personal information"]');
  await session.waitFor('return !!document.querySelector(".drawer")');
  await session.execute('window.scrollTo(0, 100)');
  assert.equal(await shellTop(), 100);
  await wheel(20, 300);
  assert.equal(await shellTop(), 100, 'the wheel over the scrim scrolled the page behind');

  await session.execute('document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }))');
  await session.waitFor('return !document.querySelector(".drawer")');
  await wheel(20, 300);
  assert.ok((await shellTop()) > 100, 'the wheel scrolls the page once the drawer is closed');
  await session.execute('document.body.style.minHeight = ""');
});

// The bar stays drawn at the top of the window, over the page that scrolls under it.
const barOnTop = () =>
  program.session.execute(`const bar = document.querySelector(".shell-bar");
    return [bar.getBoundingClientRect().top, !!document.elementFromPoint(innerWidth / 2, 20)?.closest(".shell-bar")];`);

test('the wheel and the keyboard scroll the page under the bar, which stays at the top', async () => {
  const { session } = program;
  await openTab('Matches', '/');
  await session.execute('document.body.style.minHeight = "300vh"');
  await wheel(600, 500);
  const afterWheel = await shellTop();
  assert.ok(afterWheel > 0, 'the wheel over the board scrolls the page');
  assert.deepEqual(await barOnTop(), [0, true]);

  // Nothing focused: Page Down scrolls the document itself.
  await session.execute('document.activeElement?.blur()');
  await session.call('POST', '/actions', {
    actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: '\uE00F' }, { type: 'keyUp', value: '\uE00F' }] }],
  });
  await session.waitFor(`return document.scrollingElement.scrollTop > ${afterWheel}`);
  assert.deepEqual(await barOnTop(), [0, true]);
  await session.execute('document.body.style.minHeight = ""');
});
