// What the page tests share: headless Chromium started as the tests need it, beside the page's
// server, a page that
// collects its errors, the canvas read back, P6 pictures read and compared, the deadline every
// wait has, the browser's frames counted, the sizes of window the page is tried at, its layout
// shifts recorded, a browser that starts sound only after a gesture, and axe-core's audit.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import puppeteer from 'puppeteer-core';
import { serve } from './serve.mjs';

// How long a test waits for what it checks: room for a loaded machine, and a failure still
// ends the test instead of hanging it.
export const deadline = 30000;
export const waitFor = (page, condition, ...args) => page.waitForFunction(condition, { timeout: deadline }, ...args);

// Waits until the browser has shown COUNT more frames of PAGE (animation frames): where a test
// checks that nothing happens, the time in which a running program would have run frames,
// which stretches with the machine's load as the program's would.
export const browserFrames = (page, count = 30) =>
  page.evaluate((n) => new Promise((resolve) => {
    let left = n;
    const tick = () => (--left <= 0 ? resolve() : requestAnimationFrame(tick));
    requestAnimationFrame(tick);
  }), count);

// The windows the page is tried at: two desktop ones and a 390 x 844 phone at 3 device pixels
// per CSS pixel with touch, upright and turned.
const touch = { deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const windows = {
  desktop: { width: 1280, height: 900 },
  small: { width: 1024, height: 640 },
  upright: { width: 390, height: 844, ...touch },
  turned: { width: 844, height: 390, ...touch },
};

// A phone: 390 x 844 with touch.
export const phone = {
  viewport: { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36',
};

// The system's Chromium, headless, in a fresh profile that close() removes again.
export async function launch(executablePath) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn4019-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${profile}`,
    // The sound tests need the audio context running without a person's key press.
    '--autoplay-policy=no-user-gesture-required',
  ];
  // Chromium refuses to start as root inside its sandbox; only then is it switched off.
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  // Every call into the page (a frame run to, a screenshot) has a deadline too.
  const browser = await puppeteer.launch({ executablePath, headless: true, args, userDataDir: profile,
    protocolTimeout: 60000 });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// FOLDER served on a free port of 127.0.0.1 by the project's own server, and Chromium at
// EXECUTABLEPATH started beside it: { origin, chrome, close() }, close ending both.
export async function servePage(folder, executablePath) {
  const server = await serve(folder, 0);
  let chrome;
  try {
    chrome = await launch(executablePath);
  } catch (error) {
    server.close();
    throw error;
  }
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    chrome,
    async close() {
      await chrome.close();
      server.close();
    },
  };
}

// A new page of BROWSER that collects its errors, at a phone's size (or another device) with
// EMULATE.
export async function newPage(browser, { emulate } = {}) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  if (emulate) await page.emulate(emulate);
  return { page, errors };
}

// Opens URL, a page that takes "?stop=N", in a new page of BROWSER (OPTIONS as newPage's) and
// waits until its loop has paused after frame STOP.
export async function openStopped(browser, url, stop, options = {}) {
  const { page, errors } = await newPage(browser, options);
  await page.goto(`${url}?stop=${stop}`);
  await waitFor(page, (n) => window.vornFrames && window.vornFrames() >= n, stop);
  assert.equal(await page.evaluate('window.vornStopped'), stop);
  return { page, errors };
}

// Runs a page opened with "?stop=N" on to frame FRAME; resolves to the frame reached.
export const runTo = (page, frame) => page.evaluate((f) => window.vornRunTo(f), frame);

// A P6 file's pixels as RGB bytes; the header may hold comments.
export function readPPM(file) {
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

// The canvas' pixels as RGB bytes, after checking that every pixel is opaque.
export async function canvasRGB(page) {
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

// Where two 256-wide RGB pictures first differ, for a failure's message; null when equal.
export function firstDifference(a, b) {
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

// Put before a page's own scripts (evaluateOnNewDocument): keeps every layout shift the page
// makes in window.vornShifts, those right after an input too (which the browser's score leaves
// out), as "value at x,y" of the first element moved.
export function recordShifts() {
  window.vornShifts = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      const moved = entry.sources && entry.sources[0] ? entry.sources[0].node : null;
      window.vornShifts.push(`${entry.value.toFixed(4)} (${moved ? moved.nodeName + (moved.id ? '#' + moved.id : '') : '?'})`);
    }
  }).observe({ type: 'layout-shift', buffered: true });
}

// Put before a page's own scripts: browsers start the sound only after a key, a click or a tap,
// and Chromium counts a key-down, a mouse button's down and a touch's end (pointerup, touchend)
// as one, not a touch's start; the headless one, driven by the tests, lets every page play.
// This makes a page's audio contexts behave as a person's browser does: made suspended, resumed
// only within a second of such an event (otherwise the promise waits, as Chromium's does).
export function soundNeedsAGesture() {
  let until = 0;
  for (const type of ['keydown', 'mousedown', 'pointerup', 'touchend']) {
    window.addEventListener(type, (event) => {
      if (event.isTrusted && !(type === 'pointerup' && event.pointerType === 'mouse')) until = performance.now() + 1000;
    }, true);
  }
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      super.suspend();
    }
    resume() {
      return performance.now() < until ? super.resume() : new Promise(() => {});
    }
  };
}

// axe-core's audit of PAGE, every rule but the experimental ones (best practices included):
// its violations, one line each with the elements they concern.
const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
export async function axeViolations(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ['violations'] });
    return result.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
  });
}
