// Links never open inside the window: a link for a new window and a
// navigation away from the program's own page go to the user's default
// program, and the page stays where it was.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { desktopProgram } from './desktopProgram.mjs';
import { installRecordingHandler, waitUntil } from './recordingHandler.mjs';

const program = desktopProgram('links', {
  services: false,
  // A signed-out start settles on the sign-in page; links are clicked there.
  ready: 'return location.pathname === "/signin" && !!document.querySelector("#root *")',
});
const handler = installRecordingHandler(program.home);
Object.assign(program.env, handler.env);

// A real click through the driver: the user's gesture is what lets a link
// ask for a new window at all.
async function clickLink(href, target) {
  await program.session.execute(
    `const a = document.createElement('a');
     a.id = 'test-link';
     a.href = arguments[0];
     if (arguments[1]) a.target = arguments[1];
     a.textContent = 'a link';
     a.style.cssText = 'position:fixed;top:4px;left:4px;z-index:2147483647;padding:8px;background:#fff';
     document.body.appendChild(a);`,
    [href, target],
  );
  try {
    await program.session.click('#test-link');
  } finally {
    await program.session.execute("document.getElementById('test-link')?.remove()");
  }
}

test('a link for a new window opens in the default program, not in the window', async () => {
  const before = await program.session.execute('return location.href');
  await clickLink('https://jobs.example.com/posting/42', '_blank');
  const opened = await waitUntil(() => handler.opened().includes('https://jobs.example.com/posting/42'));
  assert.ok(opened, `handler got: ${JSON.stringify(handler.opened())}`);
  assert.equal(await program.session.execute('return location.href'), before);
});

test('a navigation away from the page opens outside and the page stays', async () => {
  const before = await program.session.execute('return location.href');
  await clickLink('mailto:support@example.com');
  const opened = await waitUntil(() => handler.opened().includes('mailto:support@example.com'));
  assert.ok(opened, `handler got: ${JSON.stringify(handler.opened())}`);
  assert.equal(await program.session.execute('return location.href'), before);
});

test('targets that are not web, mail or phone links go nowhere', async () => {
  const before = await program.session.execute('return location.href');
  await clickLink('file:///etc/hostname', '_blank');
  await clickLink('https://jobs.example.com/after-refusal', '_blank');
  await waitUntil(() => handler.opened().includes('https://jobs.example.com/after-refusal'));
  assert.ok(!handler.opened().some((arg) => arg.includes('/etc/hostname')), JSON.stringify(handler.opened()));
  assert.equal(await program.session.execute('return location.href'), before);
});
