// Serves a folder on 127.0.0.1 over HTTP, read-only, with the types a browser needs for the page
// (application/wasm above all: without it the module cannot be compiled while it downloads).
// A file with a brotli or gzip form beside it (FILE.br, FILE.gz, written by web/pack.mjs) goes
// in that form to a browser that takes it. Every answer carries validators (ETag,
// Last-Modified) and asks the browser to check them before reusing its copy: a rebuilt page is
// seen at once, an unchanged one costs a 304, and Back can restore the page from the browser's
// back/forward cache, which a "no-store" page never enters.
//
//   node web/serve.mjs FOLDER [PORT]
//
// Prints the page's address on standard output once it listens (and the gallery's, when the
// folder holds one in examples/). A busy PORT (default 8019) is replaced by a free one; 0
// always takes a free one. Ends on Ctrl-C.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// The file a request's path names inside ROOT (a real path, no symbolic link in it), or the
// status that answers it instead: 400 for a path that cannot be decoded (a malformed
// percent-escape such as "%E0", a NUL byte), 403 for one that leads out of ROOT ("..", in
// any spelling, or a symbolic link to elsewhere), 404 for one that names nothing.
async function locate(root, target) {
  let name;
  try {
    // The URL parser removes the dot segments, "%2e%2e" too; an encoded "/" ("..%2f") is only
    // decoded here, so the path is normalised again below.
    name = decodeURIComponent(new URL(target, 'http://127.0.0.1').pathname);
  } catch {
    return { status: 400 };
  }
  if (name.includes('\0')) return { status: 400 };
  if (name.endsWith('/')) name += 'index.html';
  const inside = (file) => file === root || file.startsWith(root + path.sep);
  const file = path.join(root, path.normalize(name));
  if (!inside(file)) return { status: 403 };
  let real;
  try {
    real = await fs.promises.realpath(file);
  } catch {
    return { status: 404 };
  }
  return inside(real) ? { file: real } : { status: 403 };
}

// The encodings the request's Accept-Encoding takes ("br;q=0.5, gzip" takes both, "gzip;q=0"
// neither); "*" takes any.
function accepted(header) {
  const taken = new Set();
  for (const part of String(header || '').split(',')) {
    const [token, ...parameters] = part.trim().toLowerCase().split(';');
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (token && !(q && Number(q.slice(2)) === 0)) taken.add(token.trim());
  }
  return (encoding) => taken.has(encoding) || taken.has('*');
}

// The compressed forms a file may have beside it, the one preferred first: [encoding, ending].
export const forms = [['br', '.br'], ['gzip', '.gz']];

// The form of FILE to send for a request that takes the encodings TAKES: its brotli or gzip
// form when there is one no older than the file, else the file itself.
async function choose(file, takes) {
  const stat = await fs.promises.stat(file);
  for (const [encoding, ending] of forms) {
    if (!takes(encoding)) continue;
    const form = await fs.promises.stat(file + ending).catch(() => null);
    if (form && form.isFile() && form.mtimeMs >= stat.mtimeMs) return { file: file + ending, stat: form, encoding };
  }
  return { file, stat, encoding: null };
}

const reasons = { 400: 'bad request', 403: 'forbidden', 404: 'not found', 405: 'only GET and HEAD' };
function refuse(response, status) {
  response.writeHead(status, { 'Content-Type': 'text/plain' }).end(`${reasons[status]}\n`);
}

// Starts serving FOLDER on PORT; resolves to the server once it listens, on a free port if
// PORT is taken. No request ends the server: one it cannot answer gets a status of its own.
export function serve(folder, port = 8019) {
  const root = fs.realpathSync(path.resolve(folder));
  const server = http.createServer(async (request, response) => {
    try {
      if (request.method !== 'GET' && request.method !== 'HEAD') {
        refuse(response, 405);
        return;
      }
      const found = await locate(root, request.url);
      if (found.status) {
        refuse(response, found.status);
        return;
      }
      const sent = await choose(found.file, accepted(request.headers['accept-encoding'])).catch(() => null);
      if (sent === null || !sent.stat.isFile()) {
        refuse(response, 404);
        return;
      }
      // The form sent, its size and its time: a strong validator of these very bytes.
      const tag = `"${sent.stat.size.toString(16)}-${Math.floor(sent.stat.mtimeMs).toString(16)}${sent.encoding ? `-${sent.encoding}` : ''}"`;
      const modified = new Date(Math.floor(sent.stat.mtimeMs / 1000) * 1000);
      const headers = {
        'Cache-Control': 'no-cache',
        ETag: tag,
        'Last-Modified': modified.toUTCString(),
        Vary: 'Accept-Encoding',
      };
      const match = request.headers['if-none-match'];
      const since = Date.parse(request.headers['if-modified-since'] || '');
      const fresh = match !== undefined
        ? match.split(',').some((t) => t.trim().replace(/^W\//, '') === tag || t.trim() === '*')
        : !Number.isNaN(since) && modified.getTime() <= since;
      if (fresh) {
        response.writeHead(304, headers).end();
        return;
      }
      const data = request.method === 'HEAD' ? null : await fs.promises.readFile(sent.file).catch(() => null);
      if (request.method !== 'HEAD' && data === null) {
        refuse(response, 404);
        return;
      }
      response.writeHead(200, {
        'Content-Type': types[path.extname(found.file)] || 'application/octet-stream',
        ...(sent.encoding ? { 'Content-Encoding': sent.encoding } : {}),
        'Content-Length': data === null ? sent.stat.size : data.length,
        ...headers,
      });
      response.end(data === null ? undefined : data);
    } catch {
      // Whatever went wrong, this request fails alone.
      if (response.headersSent) response.destroy();
      else response.writeHead(500).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', (error) => {
      if (error.code === 'EADDRINUSE' && port !== 0) {
        resolve(serve(folder, 0));
      } else {
        reject(error);
      }
    });
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

// Run as a program, not imported (as the tests do). Compared as real paths: the module's URL
// percent-encodes a space or any other such character of the path, and node runs the target
// of a symbolic link.
const invoked = process.argv[1] && fs.existsSync(process.argv[1]) ? fs.realpathSync(process.argv[1]) : null;
if (invoked === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2];
  if (!folder || !fs.existsSync(path.join(folder, 'index.html'))) {
    console.error('usage: node web/serve.mjs FOLDER [PORT]  (FOLDER holds index.html)');
    process.exit(2);
  }
  const server = await serve(folder, process.argv[3] === undefined ? 8019 : Number(process.argv[3]));
  const address = `http://127.0.0.1:${server.address().port}/`;
  const gallery = fs.existsSync(path.join(folder, 'examples', 'index.html')) ? `, its examples at ${address}examples/` : '';
  console.log(`VORN4019 at ${address}${gallery} (Ctrl-C ends)`);
}
