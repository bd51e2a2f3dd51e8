// The page's folder made ready to serve, once its files are in place (./web.sh runs it last):
//
//   node web/pack.mjs PAGE   writes PAGE/index.html, the intro's page, from web/index.html with
//                            the size of PAGE/vorn4019.wasm filled in; then beside every page,
//                            script, style and module of PAGE and its folders (FILE.html, .js,
//                            .css, .wasm) its gzip and brotli forms, FILE.gz and FILE.br
//
// Compressed once here, at the best ratio, rather than by the server on every request. A form
// that already holds the file's bytes is left as it is, only made no older than the file; one
// whose file has gone is removed.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { fill, put } from './gallery/make.mjs';
import { forms as served } from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const compressed = ['.html', '.js', '.css', '.wasm'];
// Each form the server sends: its ending, how it is made, how it is read back.
const coders = {
  br: {
    make: (bytes) => zlib.brotliCompressSync(bytes, { params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } }),
    read: zlib.brotliDecompressSync,
  },
  gzip: { make: (bytes) => zlib.gzipSync(bytes, { level: 9 }), read: zlib.gunzipSync },
};
export const forms = served.map(([encoding, ending]) => ({ encoding, ending, ...coders[encoding] }));

function holds(file, form, bytes) {
  try {
    return form.read(fs.readFileSync(file)).equals(bytes);
  } catch {
    return false; // missing or not that form
  }
}

// Every file of FOLDER and its folders.
function files(folder) {
  return fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const file = path.join(folder, entry.name);
    return entry.isDirectory() ? files(file) : entry.isFile() ? [file] : [];
  });
}

export function pack(page) {
  const wasm = fs.statSync(path.join(page, 'vorn4019.wasm')).size;
  put(path.join(page, 'index.html'),
    fill(fs.readFileSync(path.join(here, 'index.html'), 'utf8'), { wasmBytes: String(wasm) }));
  for (const file of files(page)) {
    const form = forms.find((f) => file.endsWith(f.ending));
    if (form) {
      if (!fs.existsSync(file.slice(0, -form.ending.length))) fs.rmSync(file);
      continue;
    }
    if (!compressed.includes(path.extname(file))) continue;
    const bytes = fs.readFileSync(file);
    const changed = fs.statSync(file).mtimeMs;
    for (const f of forms) {
      if (!holds(file + f.ending, f, bytes)) {
        fs.writeFileSync(file + f.ending, f.make(bytes));
      } else if (fs.statSync(file + f.ending).mtimeMs < changed) {
        // The server sends no form older than its file (it may hold what the file held before).
        const now = new Date();
        fs.utimesSync(file + f.ending, now, now);
      }
    }
  }
}

const invoked = process.argv[1] && fs.existsSync(process.argv[1]) ? fs.realpathSync(process.argv[1]) : null;
if (invoked === fileURLToPath(import.meta.url)) {
  const page = process.argv[2];
  if (process.argv.length !== 3 || !fs.existsSync(path.join(page, 'vorn4019.wasm'))) {
    console.error('usage: node web/pack.mjs PAGE  (PAGE holds vorn4019.wasm)');
    process.exit(2);
  }
  pack(page);
}
