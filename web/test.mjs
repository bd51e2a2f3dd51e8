// The web page's tests: the page in headless Chromium (the system's, driven by puppeteer-core)
// against the offline renderer's pictures and sound of the same frames.
//
//   node --test web/test.mjs    with VORN_WEB_PAGE (the page's folder, from ./web.sh --build)
//                               and VORN_RECORD (the offline renderer vorn4019-record) set
//
// The page's test parameter "?stop=N" pauses its loop after frame N; vornRunTo(M) runs on to
// frame M. Keys are real key events sent to the page while it is paused, so the frame that
// reads them is known: a key pressed after frame N acts in frame N + 1, as the renderer's
// "--keys N+1:KEY" does.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from './serve.mjs';
import { execFileSync } from 'node:child_process';

const pageFolder = process.env.VORN_WEB_PAGE;
const recorder = process.env.VORN_RECORD;
const chromium = process.env.VORN_CHROMIUM || '/usr/bin/chromium';
if (!pageFolder || !recorder) throw new Error('set VORN_WEB_PAGE and VORN_RECORD (web/test.sh does)');

// The key steps, in the order the page gets them. Each key goes down while the page is paused
// after frame AT (so it acts in frame AT + 1), is sent again as the browser's repeats after the
// frames in REPEATS, goes up after RELEASE; the picture of frame CHECK is compared with the
// renderer's run of the same keys. CHANGES: it must also differ from the run without this key.
// RATE: the frames per second the key sets; the pacer's frame period the page reports at CHECK
// must be that rate's and differ from the one before the key. RANDOM: the key seeds the generator from the clock, so only the change is checked.
const steps = [
  { name: '1: the scrollers go off', key: '1', symbol: '1', at: 40, repeats: [], release: 42, check: 50, changes: true },
  { name: '3: every trail switches', key: '3', symbol: '3', at: 50, repeats: [], release: 52, check: 60, changes: true },
  { name: 'q held for 6 frames, repeated by the browser: trail 1 switches once', key: 'q', symbol: 'q', at: 60,
    repeats: [63], release: 66, check: 70, changes: true },
  { name: '6: 50 frames per second', key: '6', symbol: '6', at: 70, repeats: [], release: 72, check: 122, rate: 50 },
  { name: '5: 25 frames per second', key: '5', symbol: '5', at: 122, repeats: [], release: 124, check: 174, rate: 25 },
  { name: 'space: new pictograms', key: 'Space', symbol: 'space', at: 174, repeats: [], release: 176, check: 180,
    changes: true, random: true },
];

// What the renderer makes of the same frames, in a fresh folder: plain/ (frames 100, 200, 300
// and the sound), step-I/ (frame CHECK with the keys of steps 0 to I) and step-I-without/ (with
// those of steps 0 to I - 1).
const reference = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn4019-reference-'));
const everyOf = {}; // each folder's --every: the renderer numbers the frames it keeps 1, 2, 3, ...
function record(folder, frames, every, keys, audio) {
  everyOf[folder] = every;
  const args = ['--frames', String(frames), '--every', String(every), '--out', path.join(reference, folder)];
  if (keys.length > 0) args.push('--keys', keys.join(','));
  if (audio) args.push('--audio', path.join(reference, folder, 'sound.wav'));
  execFileSync(recorder, args, { stdio: ['ignore', 'ignore', 'inherit'] });
}
function recordReference() {
  record('plain', 300, 100, [], true);
  const keys = steps.map((s) => `${s.at + 1}:${s.symbol}`);
  for (const [i, step] of steps.entries()) {
    record(`step-${i}`, step.check, step.check, keys.slice(0, i + 1), false);
    if (step.changes) record(`step-${i}-without`, step.check, step.check, keys.slice(0, i), false);
  }
}

// A P6 file's pixels as RGB bytes; the header may hold comments.
function readPPM(file) {
  const data = fs.readFileSync(file);
  const fields = [];
  let i = 0;
  while (fields.length < 4 && i < data.length) {
    const c = data[i];
    if (c === 0x23) {
      while (i < data.length && data[i] !== 0x0a) i++;
    } else if (c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09) {
      i++;
    } else {
      let field = '';
      while (i < data.length && data[i] > 0x20) field += String.fromCharCode(data[i++]);
      fields.push(field);
    }
  }
  assert.equal(fields[0], 'P6', `${file} is a P6 picture`);
  return { width: Number(fields[1]), height: Number(fields[2]), rgb: data.subarray(i + 1) };
}

// A WAV file's values (16-bit mono, 44-byte header).
function readWAV(file) {
  const data = fs.readFileSync(file);
  return new Int16Array(data.buffer.slice(data.byteOffset + 44, data.byteOffset + data.length));
}

const frameFile = (folder, frame) =>
  path.join(reference, folder, `frame-${String(frame / everyOf[folder]).padStart(6, '0')}.ppm`);

// Where two RGB pictures first differ, for the failure message; null when they are equal.
function firstDifference(a, b) {
  if (a.length !== b.length) return `sizes ${a.length} and ${b.length}`;
  for (let i = 0; i < a.length; i++) {
    if (a[i] !== b[i]) {
      const pixel = Math.floor(i / 3);
      return `pixel (${pixel % 256}, ${Math.floor(pixel / 256)}) differs, ${differing(a, b)} bytes in all`;
    }
  }
  return null;
}
function differing(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) n++;
  return n;
}

let browser;
let server;
let origin;
let profile;

before(async () => {
  recordReference();
  server = await serve(pageFolder, 0);
  origin = `http://127.0.0.1:${server.address().port}`;
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn4019-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${profile}`,
    // The sound test needs the audio context running without a person's key press.
    '--autoplay-policy=no-user-gesture-required',
  ];
  // Chromium refuses to start as root inside its sandbox; only then is it switched off.
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
  fs.rmSync(reference, { recursive: true, force: true });
});

// Opens the page at QUERY and waits until the loop has paused after frame STOP.
async function openStopped(stop) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(`${origin}/?stop=${stop}`);
  await page.waitForFunction('window.vornStopped !== undefined');
  const reached = await page.evaluate('window.vornStopped');
  assert.equal(reached, stop);
  return { page, errors };
}

// The canvas' pixels as RGB bytes, after checking that every pixel is opaque.
async function canvasRGB(page) {
  const rgba = Buffer.from(
    await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let text = '';
      for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      return btoa(text);
    }),
    'base64',
  );
  assert.equal(rgba.length, 256 * 256 * 4, 'the canvas is 256 x 256');
  const rgb = Buffer.alloc(256 * 256 * 3);
  let transparent = 0;
  for (let p = 0; p < 256 * 256; p++) {
    rgb[3 * p] = rgba[4 * p];
    rgb[3 * p + 1] = rgba[4 * p + 1];
    rgb[3 * p + 2] = rgba[4 * p + 2];
    if (rgba[4 * p + 3] !== 255) transparent++;
  }
  assert.equal(transparent, 0, 'every pixel of the canvas is opaque');
  return rgb;
}

async function assertFrame(page, folder, frame) {
  const expected = readPPM(frameFile(folder, frame));
  assert.equal(expected.width, 256);
  const difference = firstDifference(await canvasRGB(page), expected.rgb);
  assert.equal(difference, null, `frame ${frame} against the renderer's ${folder}/: ${difference}`);
}

const runTo = (page, frame) => page.evaluate((f) => window.vornRunTo(f), frame);

describe('the page against the offline renderer', () => {
  test('frames 100, 200 and 300 are pixel for pixel the renderer\'s; the sound is its WAV, value for value', async () => {
    const { page, errors } = await openStopped(100);
    await assertFrame(page, 'plain', 100);
    assert.equal(await runTo(page, 200), 200);
    await assertFrame(page, 'plain', 200);
    assert.equal(await runTo(page, 300), 300);
    await assertFrame(page, 'plain', 300);

    // What the sound callback wrote, buffer after buffer, against the renderer's WAV: the
    // leading silence (how long depends on when the device started) is skipped in both, then
    // 8 seconds must agree value for value.
    const seconds = 8;
    const wanted = seconds * 44100;
    const bytes = Buffer.from(
      await page.evaluate(() => {
        let text = '';
        for (const chunk of window.vornSound) text += String.fromCharCode.apply(null, chunk);
        return btoa(text);
      }),
      'base64',
    );
    const played = new Int16Array(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + (bytes.length & ~1)));
    const recorded = readWAV(path.join(reference, 'plain', 'sound.wav'));
    const start = (values) => values.findIndex((v) => v !== 0);
    const p0 = start(played);
    const r0 = start(recorded);
    assert.ok(p0 >= 0, `the page played sound (${played.length} values, all 0)`);
    assert.ok(played.length - p0 >= wanted, `the page wrote ${played.length - p0} values after its silence`);
    assert.ok(recorded.length - r0 >= wanted, 'the renderer recorded 8 seconds after its silence');
    for (let i = 0; i < wanted; i++) {
      if (played[p0 + i] !== recorded[r0 + i]) {
        assert.fail(`value ${i} after the silence: page ${played[p0 + i]}, renderer ${recorded[r0 + i]}`);
      }
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('keys change the picture as on the desktop, a held key acts once, ESC stops the loop', async (t) => {
    const { page, errors } = await openStopped(steps[0].at);
    for (const [i, step] of steps.entries()) {
      await t.test(step.name, async () => {
        assert.equal(await page.evaluate('window.vornFrames()'), step.at);
        const periodBefore = await page.evaluate('Module.framePeriod');
        await page.keyboard.down(step.key);
        for (const frame of step.repeats) {
          // A browser sends a held key again and again (the event's repeat flag set).
          await runTo(page, frame);
          await page.keyboard.down(step.key);
        }
        await runTo(page, step.release);
        await page.keyboard.up(step.key);
        await runTo(page, step.check);
        if (step.rate) {
          // What the page asks the browser for, not the time it took: a loaded machine may not
          // hold 50 frames a second.
          const period = await page.evaluate('Module.framePeriod');
          assert.equal(period, 1000000 / step.rate, `the frame period after ${step.key}, in us`);
          assert.notEqual(periodBefore, period, `${step.key} changed the frame period`);
        }
        if (!step.random) await assertFrame(page, `step-${i}`, step.check);
        if (step.changes) {
          const without = readPPM(frameFile(`step-${i}-without`, step.check)).rgb;
          assert.notEqual(firstDifference(await canvasRGB(page), without), null, `${step.name} changed the picture`);
        }
      });
    }
    // ESC: read in the next frame, the last one; then nothing moves, and no sound is written.
    const last = steps[steps.length - 1].check;
    await page.keyboard.down('Escape');
    await page.evaluate(() => Module.resumeMainLoop());
    await new Promise((resolve) => setTimeout(resolve, 500));
    await page.keyboard.up('Escape');
    const picture = await canvasRGB(page);
    const buffers = await page.evaluate('window.vornSound.length');
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assert.equal(await page.evaluate('window.vornFrames()'), last + 1, 'the frame that read ESC is the last');
    assert.equal(firstDifference(await canvasRGB(page), picture), null, 'the picture stands still after ESC');
    assert.equal(await page.evaluate('window.vornSound.length'), buffers, 'the sound device is closed after ESC');
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the page animates: two screenshots a second apart differ; the canvas is shown at a whole scale', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 900, height: 1000 });
    await page.goto(`${origin}/`);
    await page.waitForFunction('window.Module && Module.calledRun === true');
    await new Promise((resolve) => setTimeout(resolve, 500));
    const first = await page.screenshot();
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const second = await page.screenshot();
    assert.notDeepEqual(first, second);
    const box = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const r = canvas.getBoundingClientRect();
      return { w: r.width, h: r.height, rendering: getComputedStyle(canvas).imageRendering };
    });
    assert.equal(box.w, box.h);
    assert.equal(box.w % 256, 0, `shown ${box.w} px wide`);
    assert.ok(box.w >= 512, `at 900 x 1000 the canvas is enlarged (${box.w} px)`);
    assert.equal(box.rendering, 'pixelated');
    await page.close();
  });
});

// The server of ./web.sh: a request names a file of its folder or gets a status of its own;
// none reads outside the folder, and none ends the server.
describe('the page\'s server', () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn4019-served-'));
  const outside = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn4019-outside-'));
  let local;
  before(async () => {
    fs.writeFileSync(path.join(folder, 'index.html'), 'the page\n');
    fs.writeFileSync(path.join(outside, 'secret.txt'), 'not to be served\n');
    fs.symlinkSync(path.join(outside, 'secret.txt'), path.join(folder, 'out.txt'));
    fs.symlinkSync(outside, path.join(folder, 'out'));
    local = await serve(folder, 0);
  });
  after(() => {
    if (local) local.close();
    fs.rmSync(folder, { recursive: true, force: true });
    fs.rmSync(outside, { recursive: true, force: true });
  });

  // The request line's target as sent, byte for byte (no client's normalising in between).
  function get(target, method = 'GET') {
    return new Promise((resolve, reject) => {
      const request = http.request(
        { host: '127.0.0.1', port: local.address().port, path: target, method },
        (response) => {
          let body = '';
          response.setEncoding('latin1');
          response.on('data', (chunk) => (body += chunk));
          response.on('end', () => resolve({ status: response.statusCode, body }));
        },
      );
      request.on('error', reject);
      request.end();
    });
  }

  const cases = [
    { target: '/', status: 200 },
    { target: '/index.html', status: 200 },
    { target: '/%E0', status: 400 },
    { target: '/%', status: 400 },
    { target: '/index.html%00', status: 400 },
    { target: '//', status: 400 },
    { target: '/../../../../etc/passwd', status: 404 },
    { target: '/%2e%2e/%2e%2e/%2e%2e/etc/passwd', status: 404 },
    { target: '/..%2f..%2f..%2f..%2fetc%2fpasswd', status: 404 },
    { target: '/..%5c..%5cetc%5cpasswd', status: 404 },
    { target: `/${encodeURIComponent(path.join(outside, 'secret.txt'))}`, shown: '/ABSOLUTE PATH', status: 404 },
    { target: '/out.txt', status: 403 },
    { target: '/out/secret.txt', status: 403 },
    { target: '/missing.js', status: 404 },
    { target: '/index.html', method: 'POST', status: 405 },
  ];
  for (const c of cases) {
    test(`${c.method || 'GET'} ${c.shown || c.target}: ${c.status}, and the server still answers`, async () => {
      const answer = await get(c.target, c.method);
      assert.equal(answer.status, c.status);
      assert.ok(!answer.body.includes('not to be served'), 'nothing outside the folder is sent');
      if (c.status === 200) assert.equal(answer.body, 'the page\n');
      assert.equal((await get('/')).status, 200, 'the server is still up');
    });
  }
});
