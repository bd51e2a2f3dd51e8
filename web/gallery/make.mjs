// Puts the gallery of examples together, from the list beside this file (examples.json), the
// example page (web/example.html) and the gallery page (index.html here):
//
//   node web/gallery/make.mjs --names             prints the examples' names, one a line
//   node web/gallery/make.mjs OUT BUILT PICTURES  writes OUT/index.html (the gallery),
//                                                 OUT/NAME.html for each example, and copies
//                                                 gallery.css, BUILT/NAME.js, BUILT/NAME.wasm
//                                                 and PICTURES/NAME.png into OUT
//
// A file whose bytes would not change is left as it is, so a build that changes nothing
// rewrites nothing. Every text goes into the pages escaped.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const examples = JSON.parse(fs.readFileSync(path.join(here, 'examples.json'), 'utf8')).examples;
// A name is a file name and a word in a script of the page: lower-case letters and digits only.
for (const e of examples) {
  if (!/^[a-z][a-z0-9]*$/.test(e.name)) throw new Error(`examples.json: the name "${e.name}" is not a plain word`);
}

const escape = (text) =>
  String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
// Every {{field}} of TEMPLATE from FIELDS, already made safe for HTML; a field missing is a
// mistake in the list, not an empty string.
export function fill(template, fields) {
  return template.replace(/\{\{(\w+)\}\}/g, (whole, field) => {
    if (!(field in fields)) throw new Error(`no value for {{${field}}}`);
    return fields[field];
  });
}

// EXAMPLE's page; WASMBYTES, the size of its module, lets the loading line give the total
// whatever the server does to the bytes on the way. Each on-screen key holds what it does, so
// that a screen reader names both.
export function examplePage(example, wasmBytes) {
  const template = fs.readFileSync(path.join(here, '..', 'example.html'), 'utf8');
  const keys = example.keys
    .map(([code, label, does]) => `  <button type="button" data-key="${Number(code)}"><kbd>${escape(label)}</kbd> ` +
      `${escape(does)}</button>`)
    .join('\n');
  // An example with keys gets the link that replays a run (web/replay.js): "copy link" and
  // its line below the keys, and a link's key list pressed at its frames.
  const hasKeys = example.keys.length > 0;
  return fill(template, {
    name: escape(example.name),
    shows: escape(example.shows),
    keys,
    link: hasKeys ? '<div class="record"><p class="replay"><button type="button" id="copy-link">copy link</button> ' +
      '<span id="link-line" class="link-line" role="status"></span></p></div>\n' : '',
    replay: hasKeys ? '<script src="../keylist.js"></script>\n<script src="../replay.js"></script>\n' +
      '<script>vornReplay();</script>' : '',
    wasmBytes: String(Number(wasmBytes)),
    extraKeys: JSON.stringify((example.extraKeys || []).map(Number)),
  });
}

// The gallery of LIST (the examples of examples.json unless told). A card's picture says
// nothing its link's text does not, so a screen reader reads each description once.
export function galleryPage(list = examples) {
  const template = fs.readFileSync(path.join(here, 'index.html'), 'utf8');
  const cards = list
    .map((e) => {
      const name = escape(e.name);
      return `  <li><a href="${name}.html"><img src="${name}.png" width="256" height="256" alt="">` +
        `<span class="name">${name}</span>${escape(e.shows)}</a></li>`;
    })
    .join('\n');
  return fill(template, { cards });
}

export function put(file, bytes) {
  const old = fs.existsSync(file) ? fs.readFileSync(file) : null;
  if (old === null || !old.equals(Buffer.from(bytes))) fs.writeFileSync(file, bytes);
}

const invoked = process.argv[1] && fs.existsSync(process.argv[1]) ? fs.realpathSync(process.argv[1]) : null;
if (invoked === fileURLToPath(import.meta.url)) {
  const [out, built, pictures] = process.argv.slice(2);
  if (out === '--names') {
    for (const e of examples) console.log(e.name);
  } else if (out && built && pictures) {
    fs.mkdirSync(out, { recursive: true });
    put(path.join(out, 'index.html'), galleryPage());
    put(path.join(out, 'gallery.css'), fs.readFileSync(path.join(here, 'gallery.css')));
    for (const e of examples) {
      const wasm = fs.readFileSync(path.join(built, `${e.name}.wasm`));
      put(path.join(out, `${e.name}.html`), examplePage(e, wasm.length));
      put(path.join(out, `${e.name}.js`), fs.readFileSync(path.join(built, `${e.name}.js`)));
      put(path.join(out, `${e.name}.wasm`), wasm);
      put(path.join(out, `${e.name}.png`), fs.readFileSync(path.join(pictures, `${e.name}.png`)));
    }
  } else {
    console.error('usage: node web/gallery/make.mjs --names | OUT BUILT PICTURES');
    process.exit(2);
  }
}
