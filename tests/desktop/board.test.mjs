// The matches board in the real program under Xvfb, against the local stand-ins: the demo
// candidate's board renders, a match's page opens and comes back, and a queued posting shows up
// on the queue page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startLocalServices } from '../../web/tests/browser/localServices.mjs';
import { DesktopSession } from './webdriver.mjs';
import { programPath, outputDir } from './paths.mjs';

const home = mkdtempSync(join(tmpdir(), 'pelbrook-board-'));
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

const twoFrames = 'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));';

async function saveScreenshot(name) {
  await session.executeAsync(twoFrames);
  const file = join(outputDir, `${name}.png`);
  mkdirSync(outputDir, { recursive: true });
  writeFileSync(file, await session.screenshot());
  const deviation = Number(execFileSync('convert', [file, '-format', '%[fx:standard_deviation]', 'info:']).toString());
  assert.ok(deviation > 0.01, `${name} looks blank (standard deviation ${deviation})`);
}

test('the board renders, a match opens and returns, and a queued posting is in the queue', async () => {
  await session.waitFor('return location.pathname === "/signin" && !!document.querySelector("#signin-email")', 30000);
  const { email, password } = services.info.accounts.find((a) => a.email === 'jordan.lee@pelbrook.test');
  await session.type('#signin-email', email);
  await session.type('#signin-password', password);
  await session.click('.signin-card button[type="submit"]');
  await session.waitFor('return document.querySelectorAll(".job-grid .job-card").length > 0', 30000);
  await session.waitFor('return !!document.querySelector(".tour-card")');
  await session.click('.tour-card .tour-skip');
  await session.waitFor('return !document.querySelector(".tour-card")');
  assert.match(await session.execute('return document.querySelector(".page-hero-sub").textContent'), /live postings match your filters/);
  await saveScreenshot('board');

  // A match's page, and back to the same board.
  const id = await session.execute('return document.querySelectorAll(".job-card")[2].dataset.jobId');
  await session.click(`.job-card[data-job-id="${id}"] .job-card-body`);
  await session.waitFor(`return location.pathname === "/matches/${id}" && !!document.querySelector(".markdown-content h2")`, 30000);
  await saveScreenshot('match-detail');
  await session.execute('[...document.querySelectorAll("button")].find((b) => b.textContent.includes("Back to matches")).click()');
  await session.waitFor(`return location.pathname === "/" && !!document.querySelector('.job-card[data-job-id="${id}"]')`);

  // Queue one posting from its card; the queue page lists it.
  const queued = await session.execute(`
    const card = [...document.querySelectorAll(".job-card")].find((c) =>
      [...c.querySelectorAll("button")].some((b) => b.textContent === "Queue" && !b.disabled));
    [...card.querySelectorAll("button")].find((b) => b.textContent === "Queue").click();
    return card.querySelector(".job-card-strip a").getAttribute("href");`);
  await session.waitFor('return [...document.querySelectorAll(".job-card button")].some((b) => b.textContent === "Queued")');
  await session.execute('[...document.querySelectorAll(".tab-nav")].find((t) => t.textContent === "Applying to").click()');
  await session.waitFor(`return [...document.querySelectorAll(".queue-url")].some((u) => u.textContent === ${JSON.stringify(queued)})`, 30000);
});
