// Signing in through the real program under Xvfb, against the local stand-ins of the backend
// and the website on the ports the front end is built for.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startLocalServices } from '../../web/tests/browser/localServices.mjs';
import { DesktopSession } from './webdriver.mjs';
import { programPath, outputDir } from './paths.mjs';

const home = mkdtempSync(join(tmpdir(), 'pelbrook-signin-'));
const env = { XDG_DATA_HOME: join(home, 'data'), XDG_STATE_HOME: join(home, 'state'), HOME: home };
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

const text = (css) => `return document.querySelector(${JSON.stringify(css)})?.textContent ?? null`;

// Entrance animations have finished and two frames have been drawn since.
const shown = (css) => `return [${css.map((c) => JSON.stringify(c)).join(', ')}].every((c) => {
  const element = document.querySelector(c);
  return element && getComputedStyle(element).opacity === '1';
})`;
const twoFrames = 'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));';

async function saveScreenshot(name) {
  await session.executeAsync(twoFrames);
  const file = join(outputDir, `${name}.png`);
  mkdirSync(outputDir, { recursive: true });
  writeFileSync(file, await session.screenshot());
  const deviation = Number(execFileSync('convert', [file, '-format', '%[fx:standard_deviation]', 'info:']).toString());
  assert.ok(deviation > 0.01, `${name} looks blank (standard deviation ${deviation})`);
}

test('a cold start shows the sign-in screen, and a demo user signs in and moves between tabs', async () => {
  await session.waitFor('return location.pathname === "/signin" && document.querySelector(".signin-headline")?.textContent === "Welcome."');
  await session.waitFor(shown(['.signin-stage', '.signin-card']));
  await saveScreenshot('signin');

  const { email, password } = services.info.accounts.find((a) => a.email === 'jordan.lee@pelbrook.test');
  await session.type('#signin-email', email);
  await session.type('#signin-password', password);
  await session.click('.signin-card button[type="submit"]');
  await session.waitFor('return location.pathname === "/" && !!document.querySelector(".shell-bar")', 30000);
  assert.equal(await session.execute(text('.tab-nav.is-active')), 'Matches');

  // The first start of a direct candidate opens the walkthrough; it is skipped here.
  await session.waitFor('return !!document.querySelector(".tour-card")');
  await session.click('.tour-card .tour-skip');
  await session.waitFor('return !document.querySelector(".tour-card")');

  await session.execute('[...document.querySelectorAll(".tab-nav")].find((t) => t.textContent === "Recent work").click()');
  await session.waitFor('return location.pathname === "/history"');
  assert.equal(await session.execute(text('.tab-nav.is-active')), 'Recent work');
  await session.waitFor('return document.querySelector(".agent-status")?.textContent !== "checking"', 30000);
  await saveScreenshot('signed-in');

  // The sign-in lives in the web view's storage in the data folder: a new start finds it.
  await session.stop();
  session = await DesktopSession.start({ binary: programPath, env });
  await session.waitFor('return location.pathname === "/" && !!document.querySelector(".shell-bar")', 30000);

  await session.click('button[aria-label="Sign out"]');
  await session.waitFor('return location.pathname === "/signin" && document.querySelector(".signin-headline")?.textContent === "Welcome back."');
});
