// A static file server for the built site on 127.0.0.1, as a plain web host would serve it: the
// right content types, gzip when the browser asks (each file compressed once, as hosts keep their
// compressed copies, so the 4 MB module is not gzipped again for every request), the page isolated
// from other origins (finer timers), and no caching in the browser between test runs.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

// Cross-origin isolation: the page loads nothing from elsewhere anyway, and isolated it gets the
// browser's finer clock (performance.now() to 5 µs instead of 100 µs).
export const ISOLATION = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' };

export function serveSite(root, port = 0) {
  const compressed = new Map(); // path -> { stamp, body }
  const server = createServer(async (req, res) => {
    try {
      const url = new URL(req.url, 'http://127.0.0.1');
      let path = normalize(join(root, decodeURIComponent(url.pathname)));
      if (path !== root && !path.startsWith(root + sep)) {
        res.writeHead(403).end();
        return;
      }
      let info = await stat(path);
      if (info.isDirectory()) {
        path = join(path, 'index.html');
        info = await stat(path);
      }
      // Kept by the browser but checked on every load (a changed build is never served stale), as a
      // static host sends files with their modification time.
      const modified = new Date(Math.floor(info.mtimeMs / 1000) * 1000);
      const headers = { 'Content-Type': TYPES[extname(path)] || 'application/octet-stream', 'Cache-Control': 'no-cache',
        'Last-Modified': modified.toUTCString(), ...ISOLATION };
      const since = Date.parse(req.headers['if-modified-since'] || '');
      if (!Number.isNaN(since) && since >= modified.getTime()) {
        res.writeHead(304, headers).end();
        return;
      }
      let body;
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        const stamp = `${info.mtimeMs}:${info.size}`;
        let entry = compressed.get(path);
        if (!entry || entry.stamp !== stamp) {
          entry = { stamp, body: gzipSync(await readFile(path)) };
          compressed.set(path, entry);
        }
        body = entry.body;
        headers['Content-Encoding'] = 'gzip';
      } else {
        body = await readFile(path);
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(port, '127.0.0.1', () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

// `node server.mjs SITE_DIR [PORT]`: serves a site until stopped (make serve-web).
if (process.argv[1] && import.meta.filename === (await import('node:path')).resolve(process.argv[1])) {
  const root = (await import('node:path')).resolve(process.argv[2] || '.');
  const { url } = await serveSite(root, Number(process.argv[3] || 8080));
  console.log(`serving ${root} on ${url} (Ctrl-C stops)`);
}
