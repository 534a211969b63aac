// Moving between pages in the real window: the document scrolls for every page,
// and a page opened from a tab starts at its top, not at the position the page before it was
// scrolled to (WebKitGTK keeps that position where Chromium happens to clamp it to the top); and
// the page behind an open drawer does not move under the wheel.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startLocalServices } from '../../web/tests/browser/localServices.mjs';
import { DesktopSession } from './webdriver.mjs';
import { programPath } from './paths.mjs';

const home = mkdtempSync(join(tmpdir(), 'pelbrook-page-scroll-'));
const env = { XDG_DATA_HOME: join(home, 'data'), XDG_STATE_HOME: join(home, 'state'), HOME: home };
const CANDIDATE = 'jordan.lee@pelbrook.test';
let services;
let session;

before(async () => {
  services = await startLocalServices();
  session = await DesktopSession.start({ binary: programPath, env });
});

after(async () => {
  await session?.stop();
  await services?.stop();
});

const shellTop = () => session.execute('return document.scrollingElement.scrollTop');

async function openTab(label, path) {
  await session.execute(
    '[...document.querySelectorAll(".tab-nav")].find((t) => t.textContent.trim() === arguments[0]).click()',
    [label],
  );
  await session.waitFor(`return location.pathname === ${JSON.stringify(path)} && !!document.querySelector(".page-hero-title, h1, h2")`);
  // Two frames, so the page has laid itself out.
  await session.executeAsync('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(done));');
}

test('a page opened from a tab starts at its top', async () => {
  await session.waitFor('return location.pathname === "/signin" && !!document.querySelector("#signin-email")', 30000);
  const { email, password } = services.info.accounts.find((a) => a.email === CANDIDATE);
  await session.type('#signin-email', email);
  await session.type('#signin-password', password);
  await session.click('.signin-card button[type="submit"]');
  await session.waitFor('return !!document.querySelector(".shell-bar")', 30000);
  await session.waitFor('return !!document.querySelector(".tour-card")', 30000);
  await session.click('.tour-card .tour-skip');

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
  wheelAt += 400;
  await session.call('POST', '/actions', {
    actions: [{ type: 'wheel', id: 'wheel', actions: [{ type: 'scroll', x, y, deltaX: 0, deltaY: wheelAt, duration: 16, origin: 'viewport' }] }],
  });
  await session.executeAsync('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(done));');
}

test('the page behind an open drawer stays still under the wheel', async () => {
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
