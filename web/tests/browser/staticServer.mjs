// A small static file server for the browser tests: each URL prefix maps to a folder, and a
// path that names no file (a route of the page) gets that folder's index.html.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, sep } from "node:path";

const contentTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".woff": "font/woff",
  ".woff2": "font/woff2",
};

async function resolveFile(root, relative) {
  const path = normalize(join(root, relative));
  if (path !== root && !path.startsWith(root.endsWith(sep) ? root : root + sep)) return null;
  const info = await stat(path).catch(() => null);
  if (info?.isDirectory()) return resolveFile(root, join(relative, "index.html"));
  return info?.isFile() ? path : null;
}

/** mounts: [[urlPrefix, folder], ...], longest prefix first. Resolves to {url, close()}. */
export function startStaticServer(mounts) {
  const server = createServer(async (request, response) => {
    const { pathname } = new URL(request.url ?? "/", "http://localhost");
    const mount = mounts.find(([prefix]) => pathname.startsWith(prefix));
    let file =
      mount && (await resolveFile(mount[1], decodeURIComponent(pathname.slice(mount[0].length))));
    // The page routes in the browser: a path without a file extension gets the page itself.
    if (!file && mount && !/\.[a-z0-9]+$/i.test(pathname)) file = await resolveFile(mount[1], "");
    if (!file) {
      response.writeHead(404).end("not found");
      return;
    }
    const body = await readFile(file);
    response.writeHead(200, {
      "content-type": contentTypes[extname(file)] ?? "application/octet-stream",
    });
    response.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}`,
        close: () => new Promise((done) => server.close(done)),
      });
    });
  });
}
