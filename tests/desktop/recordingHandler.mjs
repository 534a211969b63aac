// A desktop handler of our own, registered as the user's default for web
// links, folders and PDFs: it records what it was started with, so a test
// sees exactly what the program handed to "the system's default program".
import { mkdirSync, writeFileSync, chmodSync, existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

export function installRecordingHandler(home) {
  const record = join(home, 'opened.txt');
  const script = join(home, 'record.sh');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$@" >> "${record}"\n`);
  chmodSync(script, 0o755);
  const apps = join(home, 'data', 'applications');
  mkdirSync(apps, { recursive: true });
  writeFileSync(
    join(apps, 'pelbrook-test-opener.desktop'),
    `[Desktop Entry]\nType=Application\nName=Recorder\nExec=${script} %u\n` +
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;inode/directory;application/pdf;\n',
  );
  const config = join(home, 'config');
  mkdirSync(config, { recursive: true });
  const types = ['x-scheme-handler/http', 'x-scheme-handler/https', 'x-scheme-handler/mailto', 'inode/directory', 'application/pdf'];
  writeFileSync(
    join(config, 'mimeapps.list'),
    `[Default Applications]\n${types.map((t) => `${t}=pelbrook-test-opener.desktop`).join('\n')}\n`,
  );
  return {
    env: { XDG_CONFIG_HOME: config },
    // Every argument the handler was started with so far, in order.
    opened: () => (existsSync(record) ? readFileSync(record, 'utf8').split('\n').filter(Boolean) : []),
  };
}

export async function waitUntil(check, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    const value = check();
    if (value) return value;
    await new Promise((r) => setTimeout(r, 50));
  }
  return check();
}
