// Bundles the page's video maker (web/video-worker.js) with its muxer from web/node_modules into
// one script of the page's folder, so the page loads nothing from another host.
//
//   node web/build.mjs FOLDER     writes FOLDER/video-worker.js
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';

const folder = process.argv[2];
if (!folder) {
  console.error('usage: node web/build.mjs FOLDER');
  process.exit(2);
}
const here = path.dirname(fileURLToPath(import.meta.url));
await build({
  entryPoints: [path.join(here, 'video-worker.js')],
  outfile: path.join(folder, 'video-worker.js'),
  bundle: true,
  format: 'iife',
  minify: true,
  target: 'es2022',
  legalComments: 'eof',
  logLevel: 'warning',
});
