// Node HTTP plumbing shared by the stand-ins: reads the request into a plain
// record, hands it to a handler that answers a plain response record, and
// adds the cross-origin headers the web view needs.
import http from 'node:http';

const MAX_BODY = 12 * 1024 * 1024;
const EXPOSED = 'Content-Range, Content-Location, Range-Unit, Preference-Applied, X-Supabase-Api-Version, Content-Type, Content-Length, ETag';

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (chunk) => {
      size += chunk.length;
      if (size > MAX_BODY) {
        reject(Object.assign(new Error('request body too large'), { status: 413 }));
        req.destroy();
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

function corsHeaders(req) {
  return {
    'access-control-allow-origin': '*',
    'access-control-allow-methods': 'GET, POST, PUT, PATCH, DELETE, HEAD, OPTIONS',
    'access-control-allow-headers': req.headers['access-control-request-headers'] ?? 'authorization, apikey, content-type, x-client-info, prefer, range, accept-profile, content-profile, x-supabase-api-version, x-upsert, cache-control',
    'access-control-expose-headers': EXPOSED,
    'access-control-max-age': '86400',
  };
}

export function startHttpServer({ host = '127.0.0.1', port = 0, handle, onUpgrade, log = false }) {
  // Long filter lists (hundreds of ids) travel in the query string.
  const server = http.createServer({ maxHeaderSize: 512 * 1024 }, async (req, res) => {
    const started = Date.now();
    let response;
    try {
      if (req.method === 'OPTIONS') {
        response = { status: 204, headers: {}, body: '' };
      } else {
        const url = new URL(req.url, `http://${req.headers.host ?? host}`);
        const body = ['GET', 'HEAD'].includes(req.method) ? Buffer.alloc(0) : await readBody(req);
        response = await handle({ method: req.method, path: url.pathname, url, headers: req.headers, body });
      }
    } catch (err) {
      const status = err?.status ?? 500;
      if (status >= 500) process.stderr.write(`[testkit] ${req.method} ${req.url?.split('?')[0]} failed: ${err?.stack ?? err}\n`);
      response = { status, headers: { 'content-type': 'application/json' }, body: JSON.stringify({ message: status === 413 ? 'Payload too large' : 'internal error' }) };
    }
    const headers = { ...corsHeaders(req), ...response.headers };
    const payload = response.body ?? '';
    res.writeHead(response.status, headers);
    res.end(req.method === 'HEAD' ? undefined : payload);
    if (log) process.stderr.write(`[testkit] ${req.method} ${req.url?.split('?')[0]} ${response.status} ${Date.now() - started}ms\n`);
  });
  if (onUpgrade) server.on('upgrade', onUpgrade);
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      server.off('error', reject);
      const address = server.address();
      resolve({
        server,
        url: `http://${host}:${address.port}`,
        close: () => new Promise((done) => {
          server.closeAllConnections?.();
          server.close(() => done());
        }),
      });
    });
  });
}

export const json = (status, value, headers = {}) => ({
  status,
  headers: { 'content-type': 'application/json; charset=utf-8', ...headers },
  body: JSON.stringify(value),
});
