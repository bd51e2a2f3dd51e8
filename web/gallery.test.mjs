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
import { serve } from './serve.mjs';
import { examples } from './gallery/make.mjs';
import * as support from './support.mjs';
import { canvasRGB, launch, newPage, phone, readPPM, runTo, waitFor } from './support.mjs';

const pageFolder = process.env.VORN_WEB_PAGE;
const built = process.env.VORN_EXAMPLES;
const chromium = process.env.VORN_CHROMIUM || '/usr/bin/chromium';
if (!pageFolder || !built) throw new Error('set VORN_WEB_PAGE and VORN_EXAMPLES (web/test.sh does)');
const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');

// The committed pictures' runs, examples/pictures.txt: NAME FRAMES F:KEY...
const pictures = fs
  .readFileSync(path.join(root, 'examples', 'pictures.txt'), 'utf8')
  .split('\n')
  .filter((line) => /^[a-z]/.test(line))
  .map((line) => {
    const [name, frames, ...keys] = line.trim().split(/\s+/);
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

let chrome;
let server;
let origin;
before(async () => {
  server = await serve(pageFolder, 0);
  origin = `http://127.0.0.1:${server.address().port}`;
  chrome = await launch(chromium);
});
after(async () => {
  if (chrome) await chrome.close();
  if (server) server.close();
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
        const box = await (await page.$(`#keys button[data-key="${code}"]`)).boundingBox();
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
      'trails could not start: trails.wasm could not be fetched (HTTP 404 Not Found)');
    await page.close();
  });
});

// Follows the gallery's link I, by a click on its picture, and waits for the page it opens.
async function follow(page, i) {
  const links = await page.$$('.cards a img');
  await Promise.all([page.waitForNavigation({ timeout: 30000 }), links[i].click()]);
}
