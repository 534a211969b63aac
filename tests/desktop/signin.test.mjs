// Signing in through the real program under Xvfb, against the local stand-ins of the backend
// and the website on the ports the front end is built for.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { desktopProgram } from './desktopProgram.mjs';
import { clickTab, saveScreenshot, skipTour } from './pageSteps.mjs';

const program = desktopProgram('signin');

const text = (css) => `return document.querySelector(${JSON.stringify(css)})?.textContent ?? null`;

// Entrance animations have finished and two frames have been drawn since.
const shown = (css) => `return [${css.map((c) => JSON.stringify(c)).join(', ')}].every((c) => {
  const element = document.querySelector(c);
  return element && getComputedStyle(element).opacity === '1';
})`;

test('a cold start shows the sign-in screen, and a demo user signs in and moves between tabs', async () => {
  let { session } = program;
  await session.waitFor('return location.pathname === "/signin" && document.querySelector(".signin-headline")?.textContent === "Welcome."');
  await session.waitFor(shown(['.signin-stage', '.signin-card']));
  await saveScreenshot(session, 'signin');

  const { email, password } = program.account('jordan.lee@pelbrook.test');
  await session.type('#signin-email', email);
  await session.type('#signin-password', password);
  await session.click('.signin-card button[type="submit"]');
  await session.waitFor('return location.pathname === "/" && !!document.querySelector(".shell-bar")', 30000);
  assert.equal(await session.execute(text('.tab-nav.is-active')), 'Matches');

  // The first start of a direct candidate opens the walkthrough; it is skipped here.
  await skipTour(session);

  await clickTab(session, 'Recent work');
  await session.waitFor('return location.pathname === "/history"');
  assert.equal(await session.execute(text('.tab-nav.is-active')), 'Recent work');
  await session.waitFor('return document.querySelector(".agent-status")?.textContent !== "checking"', 30000);
  await saveScreenshot(session, 'signed-in');

  // The sign-in lives in the web view's storage in the data folder: a new start finds it.
  await session.stop();
  session = await program.start();
  await session.waitFor('return location.pathname === "/" && !!document.querySelector(".shell-bar")', 30000);

  await session.click('button[aria-label="Sign out"]');
  await session.waitFor('return location.pathname === "/signin" && document.querySelector(".signin-headline")?.textContent === "Welcome back."');
});
