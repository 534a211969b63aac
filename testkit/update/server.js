// A local update server: the manifest the program checks and the package it
// downloads. The test decides what each answers (a good package, a tampered
// one, a manifest signed with another key, garbage), and the package goes out
// in small slices with pauses so the download's progress can be watched.
import { createServer } from 'node:http';

const SLICE = 256 * 1024;

/**
 * Starts the server; `state` is read on every request:
 *   {manifest: object | string | null, package: Buffer | null, sliceDelayMs}
 * A null manifest answers 204 (nothing new).
 */
export async function startUpdateServer({ port = 0, host = '127.0.0.1', state }) {
  const requests = [];
  const server = createServer((req, res) => {
    requests.push(`${req.method} ${req.url}`);
    const url = new URL(req.url, 'http://localhost');
    if (url.pathname === '/latest.json') {
      if (state.manifest === null) return res.writeHead(204).end();
      const body = typeof state.manifest === 'string' ? state.manifest : JSON.stringify(state.manifest);
      return res.writeHead(200, { 'content-type': 'application/json' }).end(body);
    }
    if (url.pathname === '/pelbrook.tar.gz' && state.package) {
      const bytes = state.package;
      res.writeHead(200, { 'content-type': 'application/gzip', 'content-length': bytes.length });
      let offset = 0;
      const next = () => {
        if (res.destroyed) return;
        if (offset >= bytes.length) return res.end();
        const slice = bytes.subarray(offset, offset + SLICE);
        offset += slice.length;
        res.write(slice);
        setTimeout(next, state.sliceDelayMs ?? 0);
      };
      return next();
    }
    res.writeHead(404).end();
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  const url = `http://${host}:${server.address().port}`;
  return {
    url,
    requests,
    manifestUrl: `${url}/latest.json`,
    packageUrl: `${url}/pelbrook.tar.gz`,
    stop: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(() => resolve());
    }),
  };
}

/** The manifest the program reads, with one package for `target`. */
export function manifestFor({ version, target, url, signature, notes = '' }) {
  return {
    version,
    notes,
    pub_date: new Date().toISOString(),
    platforms: { [target]: { url, signature: Buffer.from(signature).toString('base64') } },
  };
}
