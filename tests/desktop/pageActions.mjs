// What the desktop tests do on the page again and again: sign in, click a button by its text,
// open a tab, and queue pasted posting links.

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

/** Signs in with a demo account from the sign-in screen and waits for the frame. */
export async function signIn(session, services, email) {
  const account = services.info.accounts.find((a) => a.email === email);
  await session.waitFor('return location.pathname === "/signin" && !!document.querySelector("#signin-email")', 30000);
  await session.type('#signin-email', account.email);
  await session.type('#signin-password', account.password);
  await session.click('.signin-card button[type="submit"]');
  await session.waitFor('return !!document.querySelector(".shell-bar")', 30000);
}

/** Opens the paste box on the queue page, pastes the links and adds them to the queue. */
export async function queuePasted(session, links) {
  await session.waitFor(`return !![...document.querySelectorAll("button")].find((b) => b.textContent.trim().startsWith("Paste URLs"))`, 10000);
  await clickButton(session, 'Paste URLs');
  // WebDriver's Enter key starts each new line.
  await session.type('.paste-box textarea', links.join('\uE007'));
  await session.waitFor(`return document.querySelector(".paste-box-hint")?.textContent === "${links.length} URLs ready"`);
  await clickButton(session, 'Add to queue');
  await session.waitFor(`return document.querySelectorAll(".queue-row").length === ${links.length}`);
}

/** Confirms "Apply to all" for the whole queue. */
export async function applyToAll(session, count) {
  if (!(await clickButton(session, `Apply to all ${count}`))) throw new Error(`no "Apply to all ${count}"`);
  await session.waitFor('return !!document.querySelector("[role=dialog]")');
  if (!(await clickButton(session, `Apply to ${count}`))) throw new Error(`no "Apply to ${count}"`);
}
