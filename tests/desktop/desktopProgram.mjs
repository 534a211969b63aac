// The real program with a home folder of its own and the local stand-ins it talks to, as each
// desktop test file starts it: the stand-ins and the program come up before the file's tests and
// stop after them, and a demo account signs in through the sign-in screen.
import { before, after } from 'node:test';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startLocalServices } from '../../web/tests/browser/localServices.mjs';
import { DesktopSession } from './webdriver.mjs';
import { programPath } from './paths.mjs';
import { signIn, skipTour } from './pageSteps.mjs';

/**
 * Registers the file's start and stop hooks and answers the program they drive.
 * - `name` names the temporary home folder (pelbrook-<name>-…).
 * - `env` adds variables to the program's environment (`program.env` takes more before the start).
 * - `services: false` starts no stand-ins; `startAtOnce: false` leaves the first start to `setUp`
 *   or the tests.
 * - `args` are the program's arguments; `ready` is a page script each start waits for to answer
 *   true.
 * - `setUp` runs after those starts, before the file's tests (a `before` hook of the file's own
 *   would run beside this one, not after it).
 */
export function desktopProgram(name, { env = {}, args = [], ready, services = true, startAtOnce = true, setUp } = {}) {
  const home = mkdtempSync(join(tmpdir(), `pelbrook-${name}-`));
  const program = {
    home,
    dataDir: join(home, 'data', 'com.pelbrook.desktop'),
    env: {
      XDG_DATA_HOME: join(home, 'data'),
      XDG_STATE_HOME: join(home, 'state'),
      HOME: home,
      ...env,
    },
    /** The stand-ins' addresses and demo accounts (`info`), once they run. */
    services: undefined,
    /** The driver's session with the running program. */
    session: undefined,

    /** Starts the program (again, after `session.stop()`), with `extraEnv` on top of `env`. */
    async start(extraEnv = {}) {
      program.session = await DesktopSession.start({ binary: programPath, env: { ...program.env, ...extraEnv }, args });
      if (ready) await program.session.waitFor(ready);
      return program.session;
    },

    account(email) {
      const account = program.services.info.accounts.find((a) => a.email === email);
      if (!account) throw new Error(`no demo account ${email}`);
      return account;
    },

    /**
     * Signs the demo account in from the sign-in screen and waits for the signed-in frame; with
     * `skipTour`, then waits for the walkthrough of a first start and skips it.
     */
    async signInAs(email, { skipTour: skip = false } = {}) {
      await signIn(program.session, program.account(email));
      if (skip) await skipTour(program.session);
    },

    /** The backend's answer to a password sign-in of the account: its tokens and user. */
    async backendSession(email) {
      const { url, anonKey } = program.services.info.backend;
      const { password } = program.account(email);
      const reply = await fetch(`${url}/auth/v1/token?grant_type=password`, {
        method: 'POST',
        headers: { apikey: anonKey, 'content-type': 'application/json' },
        body: JSON.stringify({ email, password }),
      });
      if (!reply.ok) throw new Error(`the backend refused ${email}: ${reply.status}`);
      return reply.json();
    },

    /** The application_runs rows of these runs, read as the account with this e-mail. */
    async runRowsAs(email, runIds) {
      const { url, anonKey } = program.services.info.backend;
      const { access_token: token } = await program.backendSession(email);
      const query = `select=run_id,outcome,result_code,tool_count,duration_ms&run_id=in.(${runIds.join(',')})`;
      return fetch(`${url}/rest/v1/application_runs?${query}`, {
        headers: { apikey: anonKey, authorization: `Bearer ${token}` },
      }).then((r) => r.json());
    },
  };

  before(async () => {
    // Node starts a file's top-level hook as it is registered: let the file's module finish
    // loading first, so that `setUp` finds the names it declares after this call.
    await null;
    if (services) program.services = await startLocalServices();
    if (startAtOnce) await program.start();
    await setUp?.();
  });
  after(async () => {
    try {
      await program.session?.stop();
    } finally {
      await program.services?.stop();
    }
  });
  return program;
}
