// The matches board in the real program under Xvfb, against the local stand-ins: the demo
// candidate's board renders, a match's page opens and comes back, and a queued posting shows up
// on the queue page.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { desktopProgram } from './desktopProgram.mjs';
import { clickTab, saveScreenshot, skipTour } from './pageSteps.mjs';

const program = desktopProgram('board');

test('the board renders, a match opens and returns, and a queued posting is in the queue', async () => {
  const { session } = program;
  await program.signInAs('jordan.lee@pelbrook.test');
  await session.waitFor('return document.querySelectorAll(".job-grid .job-card").length > 0', 30000);
  await skipTour(session);
  assert.match(await session.execute('return document.querySelector(".page-hero-sub").textContent'), /live postings match your filters/);
  await saveScreenshot(session, 'board');

  // A match's page, and back to the same board.
  const id = await session.execute('return document.querySelectorAll(".job-card")[2].dataset.jobId');
  await session.click(`.job-card[data-job-id="${id}"] .job-card-body`);
  await session.waitFor(`return location.pathname === "/matches/${id}" && !!document.querySelector(".markdown-content h2")`, 30000);
  await saveScreenshot(session, 'match-detail');
  await session.execute('[...document.querySelectorAll("button")].find((b) => b.textContent.includes("Back to matches")).click()');
  await session.waitFor(`return location.pathname === "/" && !!document.querySelector('.job-card[data-job-id="${id}"]')`);

  // Queue one posting from its card; the queue page lists it.
  const queued = await session.execute(`
    const card = [...document.querySelectorAll(".job-card")].find((c) =>
      [...c.querySelectorAll("button")].some((b) => b.textContent === "Queue" && !b.disabled));
    [...card.querySelectorAll("button")].find((b) => b.textContent === "Queue").click();
    return card.querySelector(".job-card-strip a").getAttribute("href");`);
  await session.waitFor('return [...document.querySelectorAll(".job-card button")].some((b) => b.textContent === "Queued")');
  await clickTab(session, 'Applying to');
  await session.waitFor(`return [...document.querySelectorAll(".queue-url")].some((u) => u.textContent === ${JSON.stringify(queued)})`, 30000);
});
