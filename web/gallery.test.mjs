// The gallery's tests: every example's page in headless Chromium against the example's native
// picture run (VORN_PICTURE, platform/picture.h), and the gallery page's links.
//
//   node --test web/gallery.test.mjs    with VORN_WEB_PAGE (the page's folder, from
//                                       ./web.sh --build) and VORN_EXAMPLES (the native build's
//                                       examples/ folder) set
//
// A page opened with "?stop=N" pauses after frame N; keys go to it while it is paused, so a key
// pressed after frame F - 1 acts in frame F, as the native run's VORN_PICTURE_KEYS="F:KEY" does.
// Every wait has a deadline.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { examplePage, examples, galleryPage } from './gallery/make.mjs';
import { forms } from './pack.mjs';
import * as support from './support.mjs';
import {
  axeViolations, canvasRGB, newPage, phone, readPPM, runTo, servePage, soundNeedsAGesture, waitFor, windows,
} from './support.mjs';

const pageFolder = process.env.VORN_WEB_PAGE;
const built = process.env.VORN_EXAMPLES;
const chromium = process.env.VORN_CHROMIUM || '/usr/bin/chromium';
if (!pageFolder || !built) throw new Error('set VORN_WEB_PAGE and VORN_EXAMPLES (web/test.sh does)');
const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');

// The committed pictures' runs, examples/scenes.txt: NAME FRAMES F:KEY... | SHOWS | KEYS
const pictures = fs
  .readFileSync(path.join(root, 'examples', 'scenes.txt'), 'utf8')
  .split('\n')
  .filter((line) => /^[a-z]/.test(line))
  .map((line) => {
    const [name, frames, ...keys] = line.split('|')[0].trim().split(/\s+/);
    return { name, frames: Number(frames), keys: keys.map((k) => ({ frame: Number(k.split(':')[0]), key: k.slice(k.indexOf(':') + 1) })) };
  });

// What of a picture follows the clock rather than the frames, and so differs between a native
// run on virtual time and a page on the browser's: ignored in both when comparing.
const varies = {
  // The rate reached ("got NN" on the top line) and each frame's interval (the bars).
  keys: (x, y) => (y >= 8 && y < 16 && x >= 232 && x < 248) || (y >= 150 && y < 250),
  // The play position, a red column where the sound device has got to.
  music: (x, y, a, b) => a === 0xff4040 || b === 0xff4040,
};

// Where two pictures differ, leaving out what follows the clock; null when they agree.
function difference(name, page, native) {
  const ignored = varies[name] || (() => false);
  let first = null;
  let count = 0;
  for (let p = 0; p < 256 * 256; p++) {
    const a = (page[3 * p] << 16) | (page[3 * p + 1] << 8) | page[3 * p + 2];
    const b = (native[3 * p] << 16) | (native[3 * p + 1] << 8) | native[3 * p + 2];
    if (a === b || ignored(p % 256, Math.floor(p / 256), a, b)) continue;
    count++;
    if (first === null) first = `(${p % 256}, ${Math.floor(p / 256)}): page ${a.toString(16)}, native ${b.toString(16)}`;
  }
  return first === null ? null : `${count} pixels differ, the first at ${first}`;
}

// The key a native run names (VORN_PICTURE_KEYS) for a browser's key code, and puppeteer's
// name of the key that gives it.
const named = { 32: ['space', 'Space'], 13: ['return', 'Enter'], 8: ['backspace', 'Backspace'], 27: ['escape', 'Escape'],
  188: [',', 'Comma'], 190: ['.', 'Period'] };
const nativeKey = (code) => (named[code] ? named[code][0] : String.fromCharCode(code).toLowerCase());
const puppeteerKey = (key) => Object.values(named).find(([n]) => n === key)?.[1] ?? key;

// The native picture of NAME after FRAMES frames with KEYS ([{ frame, key }]), as RGB bytes.
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn4019-gallery-'));
let runs = 0;
function nativePicture(name, frames, keys) {
  const file = path.join(work, `${name}-${++runs}.ppm`);
  execFileSync(path.join(built, name), [], {
    env: { ...process.env, VORN_PICTURE: file, VORN_PICTURE_FRAMES: String(frames),
      VORN_PICTURE_KEYS: keys.map((k) => `${k.frame}:${k.key}`).join(' ') },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  return readPPM(file).rgb;
}

let site;
let chrome;
let origin;
before(async () => {
  site = await servePage(pageFolder, chromium);
  ({ origin, chrome } = site);
});
after(async () => {
  if (site) await site.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// Opens NAME's page paused after frame STOP.
const openStopped = (name, stop, options) =>
  support.openStopped(chrome.browser, `${origin}/examples/${name}.html`, stop, options);

test('the gallery lists every example that has a picture, in its order', () => {
  assert.deepEqual(examples.map((e) => e.name), pictures.map((p) => p.name));
});

describe('each example\'s page shows its native picture at the same frame', () => {
  for (const run of pictures) {
    test(`${run.name}: frame ${run.frames}, its keys pressed as real key events`, async () => {
      const stop = run.keys.length > 0 ? run.keys[0].frame - 1 : run.frames;
      const { page, errors } = await openStopped(run.name, stop);
      for (const { frame, key } of run.keys) {
        assert.equal(await runTo(page, frame - 1), frame - 1);
        await page.keyboard.press(puppeteerKey(key));
      }
      assert.equal(await runTo(page, run.frames), run.frames);
      const shown = await canvasRGB(page);
      assert.equal(difference(run.name, shown, nativePicture(run.name, run.frames, run.keys)), null);
      if (run.keys.length > 0) {
        // The keys made a difference the comparison sees.
        assert.notEqual(difference(run.name, shown, nativePicture(run.name, run.frames, [])), null,
          'the keys changed the picture');
      }
      assert.deepEqual(errors, []);
      await page.close();
    });
    if (run.keys.length === 0) continue;
    // The same keys as a link's list, in the picture run's own spelling, pressed by the page.
    test(`${run.name}: frame ${run.frames}, its keys a link's list`, async () => {
      const list = encodeURIComponent(run.keys.map(({ frame, key }) => `${frame}:${key}`).join(' '));
      const { page, errors } = await newPage(chrome.browser);
      await page.goto(`${origin}/examples/${run.name}.html?stop=${run.frames}#keys=${list}`);
      await waitFor(page, (n) => window.vornFrames && window.vornFrames() >= n, run.frames);
      assert.equal(await page.$eval('#link-line', (line) => line.textContent), '', 'the list is read');
      const shown = await canvasRGB(page);
      assert.equal(difference(run.name, shown, nativePicture(run.name, run.frames, run.keys)), null);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

describe('at a phone\'s size each on-screen key acts as its key; ESC stops and a key starts again', () => {
  const first = 10;
  const spacing = 3;
  for (const example of examples) {
    test(example.name, async (t) => {
      const { page, errors } = await openStopped(example.name, first, { emulate: phone });
      const opening = await canvasRGB(page);
      const tap = async (code) => {
        const selector = `#keys button[data-key="${code}"]`;
        // Scrolled to, as a person would: the keys may lie below the picture.
        await page.$eval(selector, (button) => button.scrollIntoView({ block: 'nearest' }));
        const box = await (await page.$(selector)).boundingBox();
        assert.ok(box && box.width >= 24 && box.height >= 24, `the key ${code} can be hit by a finger`);
        await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      };
      const pressed = [];
      const others = example.keys.filter(([code]) => code !== 27);
      for (const [i, [code, label]] of others.entries()) {
        await t.test(label, async () => {
          const at = first + i * spacing;
          assert.equal(await page.evaluate('window.vornFrames()'), at);
          await tap(code);
          pressed.push({ frame: at + 1, key: nativeKey(code) });
          assert.equal(await runTo(page, at + spacing), at + spacing);
          const native = nativePicture(example.name, at + spacing, pressed);
          assert.equal(difference(example.name, await canvasRGB(page), native), null);
        });
      }
      const last = first + others.length * spacing;
      assert.notEqual(difference(example.name, await canvasRGB(page), nativePicture(example.name, last, [])), null,
        'the on-screen keys changed the picture');

      await tap(27);
      await page.evaluate(() => Module.resumeMainLoop());
      await waitFor(page, 'window.vornState() === "stopped"');
      assert.equal(await page.evaluate('window.vornFrames()'), last + 1, 'the frame that read ESC is the last');
      assert.equal(await page.$eval('#status', (line) => line.textContent),
        `${example.name} stopped. Press a key, click or tap to start it again.`);
      // A key starts it again from its beginning, in place (the page is not loaded again): the
      // page's frame 10 is the first run's frame 10 and the native frame 10.
      await page.evaluate(() => { window.vornSamePage = true; });
      await page.keyboard.press('Space');
      await waitFor(page, (n) => window.vornFrames() >= n, first);
      assert.equal(await page.evaluate('window.vornSamePage === true'), true, 'the page was not loaded again');
      assert.equal(await page.evaluate('window.vornState()'), 'running');
      const again = await canvasRGB(page);
      assert.equal(difference(example.name, again, opening), null, 'the restarted run shows what the first one did');
      assert.equal(difference(example.name, again, nativePicture(example.name, first, [])), null);
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

describe('the gallery', () => {
  for (const [size, emulate] of [['desktop', null], ['phone', phone]]) {
    test(`at ${size} size every example has its picture and name, a link to a page that starts`, async () => {
      const { page, errors } = await newPage(chrome.browser, emulate ? { emulate } : {});
      if (!emulate) await page.setViewport({ width: 1280, height: 900 });
      await page.goto(`${origin}/examples/`);
      const cards = await page.$$eval('.cards a', (links) =>
        links.map((a) => {
          const img = a.querySelector('img');
          return { href: a.href, name: a.querySelector('.name').textContent, loaded: img.complete && img.naturalWidth === 256,
            width: img.getBoundingClientRect().width };
        }));
      assert.deepEqual(cards.map((c) => c.name), examples.map((e) => e.name));
      for (const card of cards) {
        assert.ok(card.loaded, `${card.name}'s picture is shown`);
        assert.ok(card.width <= (emulate ? 390 : 1280), `${card.name}'s picture fits the window`);
      }
      for (const [i, card] of cards.entries()) {
        await follow(page, i);
        assert.equal(page.url(), card.href);
        await waitFor(page, 'window.vornFrames && window.vornFrames() >= 1');
        assert.equal(await page.$eval('#status', (line) => line.classList.contains('failed')), false);
        await page.goBack();
      }
      // Back to the intro.
      await Promise.all([page.waitForNavigation({ timeout: 30000 }), page.click('.gallery > p a')]);
      assert.equal(page.url(), `${origin}/`);
      await waitFor(page, 'window.vornFrames && window.vornFrames() >= 1');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  test('an example whose module is missing says so on its status line', async () => {
    const { page } = await newPage(chrome.browser);
    await page.setRequestInterception(true);
    page.on('request', (request) =>
      request.url().endsWith('/trails.wasm') ? request.respond({ status: 404, body: 'not found' }) : request.continue());
    await page.goto(`${origin}/examples/trails.html`);
    await waitFor(page, () => document.getElementById('status').classList.contains('failed'));
    assert.equal(await page.$eval('#status', (line) => line.textContent),
      'trails could not start: trails.wasm could not be fetched (HTTP 404 Not Found). ' +
      'Reload the page; the server must have trails.wasm beside it.');
    assert.equal(await page.$$eval('#keys button:not(:disabled)', (all) => all.length), 0, 'the keys are disabled');
    await page.close();
  });
});

// The examples that play sound; the others never show the sound hint.
const withSound = ['music'];

describe('each page as a person and a screen reader find it', () => {
  for (const [name, at] of [['the gallery', '/examples/'], ...examples.map((e) => [e.name, `/examples/${e.name}.html`])]) {
    for (const size of ['desktop', 'upright']) {
      test(`${name} at ${size} size: axe-core finds nothing${name === 'the gallery' ? ', and it links back to the intro' :
        withSound.includes(name) ? '; the sound hint shows' : '; no sound hint'}`, async () => {
        const { page, errors } = await newPage(chrome.browser);
        await page.evaluateOnNewDocument(soundNeedsAGesture);
        await page.setViewport(windows[size]);
        await page.goto(`${origin}${at}`);
        if (name === 'the gallery') {
          assert.equal(await page.$eval('.gallery > p a', (a) => a.href), `${origin}/`);
        } else {
          await waitFor(page, 'window.vornFrames && window.vornFrames() >= 3');
          assert.equal(await page.$eval('#hint', (hint) => getComputedStyle(hint).visibility),
            withSound.includes(name) ? 'visible' : 'hidden');
          const keys = examples.find((e) => e.name === name).keys;
          assert.deepEqual(await page.$$eval('#keys button', (all) => all.map((b) => b.textContent)),
            keys.map(([, label, does]) => `${label} ${does}`), 'each key holds what it does');
        }
        assert.deepEqual(await axeViolations(page), []);
        assert.deepEqual(errors, []);
        await page.close();
      });
    }
  }
});

// The pages as make.mjs writes them, and the page's folder as pack.mjs leaves it.
describe('the gallery\'s pages as written', () => {
  test('a text with every character HTML gives a meaning to reaches the page as it was written', async () => {
    const shows = 'a "quoted" <b>bold</b> & it\'s';
    const example = { name: 'odd', shows, keys: [[27, '<ESC>', 'stops "it"']] };
    const { page } = await newPage(chrome.browser);
    await page.setContent(examplePage(example, 1234));
    assert.equal(await page.$eval('meta[name="description"]', (m) => m.content),
      `odd, an example of the VORN4019 library running in the page: ${shows}.`);
    assert.equal(await page.$eval('#canvas', (c) => c.getAttribute('aria-label')), `odd's picture: ${shows}`);
    assert.equal(await page.$eval('.title', (t) => t.textContent), `examples / odd: ${shows}`);
    assert.equal(await page.$eval('#keys button', (b) => b.textContent), '<ESC> stops "it"');
    await page.setContent(galleryPage([example]));
    assert.equal(await page.$eval('.cards a', (a) => a.textContent), `odd${shows}`);
    assert.equal(await page.$$eval('b', (all) => all.length), 0, 'no element made of the text');
    await page.close();
  });

  // FOLDER's files and their times.
  const times = (folder) => Object.fromEntries(fs.readdirSync(folder).map((f) => [f, fs.statSync(path.join(folder, f)).mtimeMs]));
  const past = new Date(2020, 0, 1);
  const age = (folder) => {
    for (const f of fs.readdirSync(folder)) fs.utimesSync(path.join(folder, f), past, past);
  };

  test('make.mjs writes again only the files whose bytes change', () => {
    // Each example's program and picture, a few bytes each.
    const built = path.join(work, 'built');
    const out = path.join(work, 'out');
    fs.mkdirSync(built);
    for (const e of examples) {
      for (const ending of ['js', 'wasm', 'png']) fs.writeFileSync(path.join(built, `${e.name}.${ending}`), `${e.name} ${ending}\n`);
    }
    const make = () => execFileSync(process.execPath, [path.join(root, 'web', 'gallery', 'make.mjs'), out, built, built]);
    make();
    assert.equal(fs.readFileSync(path.join(out, 'trails.wasm'), 'utf8'), 'trails wasm\n');
    age(out);
    const before = times(out);
    fs.writeFileSync(path.join(built, 'trails.wasm'), 'trails wasm, built again\n');
    make();
    const changed = Object.entries(times(out)).filter(([f, t]) => t !== before[f]).map(([f]) => f).sort();
    // The module, and the page that gives its size.
    assert.deepEqual(changed, ['trails.html', 'trails.wasm']);
    assert.match(fs.readFileSync(path.join(out, 'trails.html'), 'utf8'), /wasmBytes: 25,/);
  });

  test('pack.mjs fills the intro\'s size, writes each text file\'s forms, keeps those that hold it, drops the orphaned',
    () => {
      const page = path.join(work, 'page');
      fs.mkdirSync(path.join(page, 'examples'), { recursive: true });
      const texts = { 'vorn4019.wasm': 'the module\n'.repeat(50), 'page.js': 'the script\n', 'examples/a.html': 'a page\n' };
      for (const [file, text] of Object.entries(texts)) fs.writeFileSync(path.join(page, file), text);
      fs.writeFileSync(path.join(page, 'examples', 'a.png'), 'a picture');
      fs.writeFileSync(path.join(page, 'gone.js.br'), 'left from a file removed');
      const pack = () => execFileSync(process.execPath, [path.join(root, 'web', 'pack.mjs'), page]);
      pack();
      assert.match(fs.readFileSync(path.join(page, 'index.html'), 'utf8'), /wasmBytes: 550 \}/);
      for (const file of [...Object.keys(texts), 'index.html']) {
        for (const form of forms) {
          assert.equal(form.read(fs.readFileSync(path.join(page, file + form.ending))).toString(),
            fs.readFileSync(path.join(page, file), 'utf8'), `${file}${form.ending}`);
        }
      }
      assert.ok(!fs.existsSync(path.join(page, 'examples', 'a.png.gz')), 'a picture is not compressed again');
      assert.ok(!fs.existsSync(path.join(page, 'gone.js.br')), 'a form whose file has gone is removed');
      age(page);
      const before = times(page);
      fs.writeFileSync(path.join(page, 'page.js'), 'the script, changed\n');
      pack();
      const changed = Object.entries(times(page)).filter(([f, t]) => t !== before[f]).map(([f]) => f).sort();
      assert.deepEqual(changed, ['page.js', 'page.js.br', 'page.js.gz']);
      assert.equal(zlib.gunzipSync(fs.readFileSync(path.join(page, 'page.js.gz'))).toString(), 'the script, changed\n');
      // A file copied again as it was is newer than its forms, which the server then leaves
      // unsent: they are made as new as it.
      const now = new Date();
      fs.utimesSync(path.join(page, 'examples', 'a.html'), now, now);
      pack();
      for (const form of forms) {
        assert.ok(fs.statSync(path.join(page, 'examples', `a.html${form.ending}`)).mtimeMs >=
          fs.statSync(path.join(page, 'examples', 'a.html')).mtimeMs, `a.html${form.ending} is no older than a.html`);
      }
    });
});

// Follows the gallery's link I, by a click on its picture, and waits for the page it opens.
async function follow(page, i) {
  const links = await page.$$('.cards a img');
  await Promise.all([page.waitForNavigation({ timeout: 30000 }), links[i].click()]);
}
