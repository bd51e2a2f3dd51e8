// Takes the browser SDL runtime's "unload" listener out of a program's script after the link:
//
//   node platform/browser_unload.mjs PROGRAM.js
//
// The runtime listens for the page's unload to queue SDL_QUIT, which nothing of ours reads as
// the page goes. A page with an unload listener never enters the browser's back/forward cache,
// so Back would load it from scratch, and the event is deprecated. Ends with status 1 when a
// listener for "unload" is left (a runtime that registers it another way), so that the build
// says so rather than ship it.
import fs from 'node:fs';

const file = process.argv[2];
if (process.argv.length !== 3) {
  console.error('usage: node platform/browser_unload.mjs PROGRAM.js');
  process.exit(2);
}
const text = fs.readFileSync(file, 'utf8');
const stripped = text.replace(/window\.addEventListener\(\s*(["'])unload\1\s*,\s*SDL\.receiveEvent\s*\)\s*;?/g, '');
if (/addEventListener\(\s*(["'])unload\1/.test(stripped) || /\bonunload\s*=/.test(stripped)) {
  console.error(`browser_unload.mjs: ${file} still listens for "unload" in a way not known here`);
  process.exit(1);
}
if (stripped !== text) fs.writeFileSync(file, stripped);
