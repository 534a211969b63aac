// Steps the desktop tests take on the program's pages (waiting for a condition, clicking a
// button by its label, opening the queue page, calling the engine's test handle) and their look
// at the backend's run rows.
export { clickButton } from "./pageActions.mjs";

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
      if (!there) {
        await session.execute('[...document.querySelectorAll(".tab-nav")].find((t) => t.textContent === "Applying to")?.click()');
      }
      return there;
    },
    60_000,
    'the queue page',
  ).catch(async (error) => {
    const seen = await session.execute('return [location.pathname, document.querySelector("main, .app-shell")?.textContent?.slice(0, 300)]');
    throw new Error(`${error.message}; the page showed ${JSON.stringify(seen)}`);
  });
}

/** The backend's sign-in answer (access_token, user) for the demo account with this e-mail. */
export async function backendSignIn(services, email) {
  const backend = services.info.backend;
  const account = services.info.accounts.find((a) => a.email === email);
  return fetch(`${backend.url}/auth/v1/token?grant_type=password`, {
    method: 'POST',
    headers: { apikey: backend.anonKey, 'content-type': 'application/json' },
    body: JSON.stringify({ email: account.email, password: account.password }),
  }).then((r) => r.json());
}

/** The application_runs rows of these runs, read as the account with this e-mail. */
export async function runRowsAs(services, email, runIds) {
  const backend = services.info.backend;
  const token = await backendSignIn(services, email);
  const query = `select=run_id,outcome,result_code,tool_count,duration_ms&run_id=in.(${runIds.join(',')})`;
  return fetch(`${backend.url}/rest/v1/application_runs?${query}`, {
    headers: { apikey: backend.anonKey, authorization: `Bearer ${token.access_token}` },
  }).then((r) => r.json());
}
