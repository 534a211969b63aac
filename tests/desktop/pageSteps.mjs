// Steps the desktop tests take on the program's pages: signing in and skipping the walkthrough,
// clicking a button or a tab by its text, opening the queue page, queueing pasted links and
// applying to them, calling the engine's test handle, waiting for a condition and keeping a
// screenshot that is not blank.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { outputDir } from './paths.mjs';

/** Signs in with this e-mail and password from the sign-in screen and waits for the frame. */
export async function signIn(session, { email, password }) {
  await session.waitFor('return location.pathname === "/signin" && !!document.querySelector("#signin-email")', 30000);
  await session.type('#signin-email', email);
  await session.type('#signin-password', password);
  await session.click('.signin-card button[type="submit"]');
  await session.waitFor('return !!document.querySelector(".shell-bar")', 30000);
}

/** Waits for the walkthrough a direct candidate's first start opens, and skips it. */
export async function skipTour(session) {
  await session.waitFor('return !!document.querySelector(".tour-card")', 30000);
  await session.click('.tour-card .tour-skip');
  await session.waitFor('return !document.querySelector(".tour-card")');
}

/** Clicks the first enabled button whose text starts with the label; false when there is none. */
export const clickButton = (session, label) =>
  session.execute(
    `const b = [...document.querySelectorAll('button')].find((x) => x.textContent.trim().startsWith(arguments[0]) && !x.disabled);
     if (b) b.click();
     return !!b;`,
    [label],
  );

/** Script text that finds the navigation tab with this label. */
export const tabScript = (label) =>
  `[...document.querySelectorAll(".tab-nav")].find((t) => t.textContent === ${JSON.stringify(label)})`;

/** Clicks the navigation tab with this label; throws when there is none. */
export const clickTab = (session, label) => session.execute(`${tabScript(label)}.click()`);

export async function until(check, timeoutMs, what) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
}

// Right after a start the frame can still be settling its first route, which may take the
// page back to the board after an early tab click: click again until the queue page stands.
export async function openQueue(session) {
  await session.waitFor('return !!document.querySelector(".shell-bar")', 30000);
  await until(
    async () => {
      const there = await session.execute('return location.pathname === "/queue" && !!document.querySelector(".page-hero-title")');
      if (!there) await session.execute(`${tabScript('Applying to')}?.click()`);
      return there;
    },
    60_000,
    'the queue page',
  ).catch(async (error) => {
    const seen = await session.execute('return [location.pathname, document.querySelector("main, .app-shell")?.textContent?.slice(0, 300)]');
    throw new Error(`${error.message}; the page showed ${JSON.stringify(seen)}`);
  });
}

/** Opens the paste box on the queue page, pastes the links and adds them to the queue. */
export async function queuePasted(session, links) {
  await until(() => clickButton(session, 'Paste URLs'), 10_000, 'the paste button');
  // WebDriver's Enter key starts each new line.
  await session.type('.paste-box textarea', links.join('\uE007'));
  await session.waitFor(`return document.querySelector(".paste-box-hint")?.textContent === "${links.length} URLs ready"`).catch(async (error) => {
    const seen = await session.execute('return [document.querySelector(".paste-box-hint")?.textContent, document.querySelector(".paste-box textarea")?.value, location.pathname]');
    throw new Error(`${error.message}; the paste box showed ${JSON.stringify(seen)}`);
  });
  if (!(await clickButton(session, 'Add to queue'))) throw new Error('no "Add to queue"');
  await session.waitFor(`return document.querySelectorAll(".queue-row").length === ${links.length}`);
}

/** Confirms "Apply to all" for the whole queue. */
export async function applyToAll(session, count) {
  if (!(await clickButton(session, `Apply to all ${count}`))) throw new Error(`no "Apply to all ${count}"`);
  await session.waitFor('return !!document.querySelector("[role=dialog]")');
  if (!(await clickButton(session, `Apply to ${count}`))) throw new Error(`no "Apply to ${count}"`);
}

/** Runs `body` in the page with `e` bound to the engine handle; answers its value. */
export async function engineCall(session, body, args = []) {
  const answer = await session.executeAsync(
    `const done = arguments[arguments.length - 1];
     const e = window.__pelbrookEngine;
     (async () => { ${body} })().then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error) }));`,
    args,
  );
  if (!answer.ok) throw new Error(`the engine handle failed: ${answer.error}`);
  return answer.value;
}

/** Two animation frames, so what was just drawn is on screen. */
export const twoFrames = (session) =>
  session.executeAsync('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));');

/** Keeps a screenshot of the window under test-output/desktop and fails when it is blank. */
export async function saveScreenshot(session, name) {
  await twoFrames(session);
  const file = join(outputDir, `${name}.png`);
  mkdirSync(outputDir, { recursive: true });
  writeFileSync(file, await session.screenshot());
  const deviation = Number(execFileSync('convert', [file, '-format', '%[fx:standard_deviation]', 'info:']).toString());
  assert.ok(deviation > 0.01, `${name} looks blank (standard deviation ${deviation})`);
}
