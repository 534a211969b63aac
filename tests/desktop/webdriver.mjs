// A small WebDriver client for driving the real program through
// WebKitWebDriver. Every request has a time limit: the driver waits forever
// for a browser that does not allow automation.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';

export async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

async function request(base, method, path, body, timeoutMs = 30000) {
  const response = await fetch(base + path, {
    method,
    headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(timeoutMs),
  });
  const data = await response.json();
  if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(data.value ?? data)}`);
  return data.value;
}

async function waitForDriver(base, deadline) {
  while (Date.now() < deadline) {
    try {
      await request(base, 'GET', '/status', undefined, 1000);
      return;
    } catch {
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  throw new Error('WebKitWebDriver did not come up');
}

export class DesktopSession {
  static async start({ binary, env = {}, args = [] }) {
    const port = await freePort();
    const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
      env: { ...process.env, ...env },
      stdio: ['ignore', 'inherit', 'inherit'],
    });
    const base = `http://127.0.0.1:${port}`;
    try {
      await waitForDriver(base, Date.now() + 15000);
      const session = await request(
        base,
        'POST',
        '/session',
        { capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } } },
        60000,
      );
      return new DesktopSession(driver, base, session.sessionId);
    } catch (error) {
      driver.kill('SIGKILL');
      throw error;
    }
  }

  constructor(driver, base, id) {
    this.driver = driver;
    this.base = base;
    this.id = id;
  }

  call(method, path, body, timeoutMs) {
    return request(this.base, method, `/session/${this.id}${path}`, body, timeoutMs);
  }

  // Runs `source` as an async script; its last argument is the callback.
  executeAsync(source, args = []) {
    return this.call('POST', '/execute/async', { script: source, args });
  }

  execute(source, args = []) {
    return this.call('POST', '/execute/sync', { script: source, args });
  }

  async waitFor(source, timeoutMs = 20000) {
    const deadline = Date.now() + timeoutMs;
    while (Date.now() < deadline) {
      if (await this.execute(source)) return;
      await new Promise((r) => setTimeout(r, 100));
    }
    throw new Error(`timed out waiting for: ${source}`);
  }

  // The first element the CSS selector finds, as the driver's element id.
  async findElement(css) {
    const found = await this.call('POST', '/element', { using: 'css selector', value: css });
    return Object.values(found)[0];
  }

  // Types into an element as a user would, so the page sees real input events.
  async type(css, text) {
    const id = await this.findElement(css);
    await this.call('POST', `/element/${id}/value`, { text });
  }

  // Later scripts run in the frame of the <iframe> the selector finds, until `switchToParent`.
  async switchToFrame(css) {
    const id = await this.findElement(css);
    await this.call('POST', '/frame', { id: { 'element-6066-11e4-a52e-4f735466cecf': id } });
  }

  async switchToParent() {
    await this.call('POST', '/frame/parent', {});
  }

  async click(css) {
    const id = await this.findElement(css);
    await this.call('POST', `/element/${id}/click`, {});
  }

  async screenshot() {
    return Buffer.from(await this.call('GET', '/screenshot'), 'base64');
  }

  async stop() {
    try {
      await this.call('DELETE', '', undefined, 10000);
    } finally {
      this.driver.kill('SIGTERM');
    }
  }
}

// Calls a host command from the page, through the host's channel as the page's host module does
// (byte arrays among the payload's members travel as bytes), and reports how the call settled.
export const pageCallFunction = `
  const pageCallDecoder = new TextDecoder();
  function pageCall(cmd, payload) {
    return new Promise((resolve, reject) => {
      const members = [];
      let rest = payload;
      if (payload && typeof payload === 'object' && !Array.isArray(payload)) {
        rest = {};
        for (const [key, value] of Object.entries(payload)) {
          if (value instanceof Uint8Array) members.push(key, value);
          else rest[key] = value;
        }
      }
      // A value comes as its JSON text's UTF-8 bytes in an ArrayBuffer, a byte value (a file)
      // as its own bytes, an error as its text (a build from before the bytes, which the benches
      // compare with, sends text for both).
      const text = (reply) => (typeof reply === 'string' ? reply : pageCallDecoder.decode(reply));
      window.__pelbrookChannel(cmd, JSON.stringify(rest) ?? 'null', members, (ok, reply, bytes) =>
        ok ? resolve(bytes ? new Uint8Array(reply) : JSON.parse(text(reply))) : reject(text(reply)));
    });
  }
`;
export const invokeScript = `
  const [cmd, payload, done] = arguments;
  ${pageCallFunction}
  pageCall(cmd, payload).then(
    (value) => done({ ok: true, value }),
    (error) => done({ ok: false, error: typeof error === 'string' ? error : String(error && error.message), kind: typeof error }),
  );
`;
