// Serves a folder on 127.0.0.1 over HTTP, read-only, with the types a browser needs for the page
// (application/wasm above all: without it the module cannot be compiled while it downloads).
//
//   node web/serve.mjs FOLDER [PORT]
//
// Prints the page's address on standard output once it listens. A busy PORT (default 8019) is
// replaced by a free one; 0 always takes a free one. Ends on Ctrl-C.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// Starts serving FOLDER on PORT; resolves to the server once it listens, on a free port if
// PORT is taken.
export function serve(folder, port = 8019) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let name = decodeURIComponent(url.pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      response.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      response.end(data);
    });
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

if (import.meta.url === `file://${process.argv[1]}`) {
  const folder = process.argv[2];
  if (!folder || !fs.existsSync(path.join(folder, 'index.html'))) {
    console.error('usage: node web/serve.mjs FOLDER [PORT]  (FOLDER holds index.html)');
    process.exit(2);
  }
  const server = await serve(folder, process.argv[3] === undefined ? 8019 : Number(process.argv[3]));
  console.log(`VORN4019 at http://127.0.0.1:${server.address().port}/ (Ctrl-C ends)`);
}
