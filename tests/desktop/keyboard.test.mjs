// Keyboard focus in the real window (WebKitGTK): the walkthrough takes focus and Escape closes
// it; a drawer opened with Enter takes focus, keeps Tab inside, and gives focus back to its
// opener on Escape; the page's name is the document's title.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { desktopProgram } from './desktopProgram.mjs';

const program = desktopProgram('keyboard');
const CANDIDATE = 'jordan.lee@pelbrook.test';
const KEY = { Tab: '\uE004', Enter: '\uE007', Escape: '\uE00C', Shift: '\uE008' };

/** Real key presses, sent to whatever has focus (the driver's own keyboard input). */
async function press(...keys) {
  const actions = keys.flatMap((k) => (k === 'Shift+Tab'
    ? [{ type: 'keyDown', value: KEY.Shift }, { type: 'keyDown', value: KEY.Tab }, { type: 'keyUp', value: KEY.Tab }, { type: 'keyUp', value: KEY.Shift }]
    : [{ type: 'keyDown', value: KEY[k] }, { type: 'keyUp', value: KEY[k] }]));
  await program.session.call('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
}

const focusIn = (selector) => program.session.execute(`return !!document.activeElement?.closest(${JSON.stringify(selector)})`);

test('the walkthrough and a drawer take, keep and give back focus by keyboard', async () => {
  const { session } = program;
  await program.signInAs(CANDIDATE);
  await session.waitFor('return location.pathname === "/"', 30000);

  // The walkthrough opens by itself and takes focus; Escape closes it.
  await session.waitFor('return !!document.querySelector(".tour-card")', 30000);
  await session.waitFor('return document.activeElement === document.querySelector(".tour-card")');
  await press('Escape');
  await session.waitFor('return !document.querySelector(".tour-card")');

  await session.execute('[...document.querySelectorAll(".shell-nav .tab-nav")].find((t) => t.textContent === "Profile").click()');
  await session.waitFor('return document.title === "Profile"', 30000);
  await session.waitFor('return !!document.querySelector("[aria-label=\'Edit personal information\']")', 30000);
  await session.execute('document.querySelector("[aria-label=\'Edit personal information\']").focus()');
  await press('Enter');
  await session.waitFor('return !!document.querySelector(".drawer")');
  await session.waitFor('return !!document.activeElement?.closest(".drawer")');
  for (const key of [...Array(20).fill('Tab'), ...Array(20).fill('Shift+Tab')]) {
    await press(key);
    assert.equal(await focusIn('.drawer'), true, `focus left the drawer after ${key}`);
  }
  await press('Escape');
  await session.waitFor('return !document.querySelector(".drawer")');
  assert.equal(
    await session.execute('return document.activeElement?.getAttribute("aria-label")'),
    'Edit personal information',
  );
});
