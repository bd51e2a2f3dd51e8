// The web page's tests: the page in headless Chromium (the system's, driven by puppeteer-core)
// against the offline renderer's pictures and sound of the same frames.
//
//   node --test web/test.mjs    with VORN_WEB_PAGE (the page's folder, from ./web.sh --build)
//                               and VORN_RECORD (the offline renderer vorn4019-record) set
//
// The page's test parameter "?stop=N" pauses its loop after frame N; vornRunTo(M) runs on to
// frame M. Keys are real key events (or taps and clicks on the on-screen keys) sent to the page
// while it is paused, so the frame that reads them is known: a key pressed after frame N acts
// in frame N + 1, as the renderer's "--keys N+1:KEY" does. Whatever a test waits for (a frame,
// the loop's end, a line of text, the sound) it waits for with a deadline.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { serve } from './serve.mjs';
import { execFileSync } from 'node:child_process';
import * as support from './support.mjs';
import zlib from 'node:zlib';
import {
  axeViolations, browserFrames, canvasRGB, firstDifference, phone, readPPM, recordShifts, runTo, soundNeedsAGesture,
  waitFor, windows,
} from './support.mjs';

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

// The on-screen keys at a phone's size, in turn: each pressed after frame AT, by a touch tap
// unless HOW says otherwise ('enter': focused and Enter pressed; 'click': the mouse), checked
// at CHECK as the steps are. ESC comes last and stops the loop.
const buttons = [
  { key: '1', code: 49, at: 10, check: 14, changes: true },
  { key: '3', code: 51, at: 14, check: 18, changes: true },
  { key: 'q', code: 81, at: 18, check: 22, changes: true },
  { key: 'w', code: 87, at: 22, check: 26, changes: true, how: 'enter' },
  { key: 'e', code: 69, at: 26, check: 30, changes: true, how: 'click' },
  { key: '6', code: 54, at: 30, check: 40, rate: 50 },
  { key: '5', code: 53, at: 40, check: 50, rate: 25 },
  { key: 'space', code: 32, at: 50, check: 54, changes: true, random: true },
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
  const pressed = buttons.map((b) => `${b.at + 1}:${b.key}`);
  for (const [i, button] of buttons.entries()) {
    record(`button-${i}`, button.check, button.check, pressed.slice(0, i + 1), false);
    if (button.changes) record(`button-${i}-without`, button.check, button.check, pressed.slice(0, i), false);
  }
}

// A WAV file's values (16-bit mono, 44-byte header).
function readWAV(file) {
  const data = fs.readFileSync(file);
  return new Int16Array(data.buffer.slice(data.byteOffset + 44, data.byteOffset + data.length));
}

const frameFile = (folder, frame) =>
  path.join(reference, folder, `frame-${String(frame / everyOf[folder]).padStart(6, '0')}.ppm`);

let site;
let chrome;
let browser;
let origin;

before(async () => {
  recordReference();
  site = await support.servePage(pageFolder, chromium);
  ({ origin, chrome } = site);
  browser = chrome.browser;
});

after(async () => {
  if (site) await site.close();
  fs.rmSync(reference, { recursive: true, force: true });
});

// A new page that collects its errors, at a phone's size (or another device) with EMULATE.
const newPage = (options) => support.newPage(browser, options);

// Opens the page paused after frame STOP.
const openStopped = (stop, options) => support.openStopped(browser, `${origin}/`, stop, options);

async function assertFrame(page, folder, frame) {
  const expected = readPPM(frameFile(folder, frame));
  assert.equal(expected.width, 256);
  const difference = firstDifference(await canvasRGB(page), expected.rgb);
  assert.equal(difference, null, `frame ${frame} against the renderer's ${folder}/: ${difference}`);
}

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
    // ESC for 0 ms (down and up before the frame): read in the next frame, the last one; then
    // nothing moves, and no sound is written.
    const last = steps[steps.length - 1].check;
    await page.keyboard.down('Escape');
    await page.keyboard.up('Escape');
    await page.evaluate(() => Module.resumeMainLoop());
    await waitFor(page, 'window.vornState() === "stopped"');
    const picture = await canvasRGB(page);
    const buffers = await page.evaluate('window.vornSound.length');
    // Nothing is to happen now, so there is no event to wait for: the time of 30 of the
    // browser's frames, in which a running loop would have run a dozen.
    await browserFrames(page);
    assert.equal(await page.evaluate('window.vornFrames()'), last + 1, 'the frame that read ESC is the last');
    assert.equal(firstDifference(await canvasRGB(page), picture), null, 'the picture stands still after ESC');
    assert.equal(await page.evaluate('window.vornSound.length'), buffers, 'the sound device is closed after ESC');
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the page animates: screenshots 10 frames apart differ; the canvas is shown at a whole scale', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 900, height: 1000 });
    await page.goto(`${origin}/`);
    await waitFor(page, 'window.vornFrames && window.vornFrames() >= 5');
    const first = await page.screenshot();
    const at = await page.evaluate('window.vornFrames()');
    await waitFor(page, (n) => window.vornFrames() >= n + 10, at);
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

// Presses KEYS (puppeteer's names, "Control+r" holding Control) on PAGE and gives, for each,
// whether its key-down reached the browser with its default action prevented. The listener
// that looks runs last (on the window, bubbling) and then prevents the browser's action
// itself, so F5 and the rest do not reload or leave the page under test.
async function prevented(page, keys) {
  await page.evaluate(() => {
    window.seen = [];
    window.addEventListener('keydown', (event) => {
      window.seen.push(event.defaultPrevented);
      event.preventDefault();
    });
  });
  const result = {};
  for (const combination of keys) {
    const parts = combination.split('+');
    const key = parts.pop();
    for (const modifier of parts) await page.keyboard.down(modifier);
    await page.keyboard.down(key);
    await page.keyboard.up(key);
    for (const modifier of parts.reverse()) await page.keyboard.up(modifier);
    const seen = await page.evaluate('window.seen.splice(0)');
    // A modifier's own key-down comes first; the key's is the last.
    result[combination] = seen[seen.length - 1];
  }
  return result;
}

// The status line's text and whether it shows a failure.
const statusLine = (page) =>
  page.$eval('#status', (line) => ({ text: line.textContent, failed: line.classList.contains('failed') }));

describe('the page as a web page', () => {
  test('the browser keeps its keys (F5, Ctrl+R, Ctrl+=, Tab...); the intro\'s own keys are kept from it', async () => {
    const { page, errors } = await openStopped(5);
    const browsers = ['F5', 'Control+r', 'Control+Equal', 'Tab', 'Shift+Tab', 'Alt+ArrowLeft', 'Control+l', 'F11',
      'Control+1'];
    // The digits' and the letters' first and last too.
    const intros = ['Escape', 'Space', '1', '6', 'q', 'e', '0', '9', 'a', 'z'];
    const seen = await prevented(page, [...browsers, ...intros]);
    for (const key of browsers) assert.equal(seen[key], false, `${key} reaches the browser`);
    for (const key of intros) assert.equal(seen[key], true, `${key} is the intro's`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a key pressed for 0 ms (down and up before the next frame) acts once, as the renderer\'s', async () => {
    const step = steps[0];
    const { page, errors } = await openStopped(step.at);
    await page.keyboard.down(step.key);
    await page.keyboard.up(step.key);
    assert.equal(await runTo(page, step.check), step.check);
    await assertFrame(page, 'step-0', step.check);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('at a phone\'s size every on-screen key acts as its key, however short the tap; ESC stops', async (t) => {
    const { page, errors } = await openStopped(buttons[0].at, { emulate: phone });
    const press = async (code, how) => {
      const selector = `#keys button[data-key="${code}"]`;
      if (how === 'enter') {
        await page.focus(selector);
        await page.keyboard.press('Enter');
      } else {
        // Scrolled to, as a person would: the keys may lie below the picture.
        await page.$eval(selector, (button) => button.scrollIntoView({ block: 'nearest' }));
        const box = await (await page.$(selector)).boundingBox();
        assert.ok(box && box.width >= 24 && box.height >= 24, `the key ${code} can be hit by a finger`);
        const x = box.x + box.width / 2;
        const y = box.y + box.height / 2;
        if (how === 'click') await page.mouse.click(x, y);
        else await page.touchscreen.tap(x, y);
      }
    };
    for (const [i, button] of buttons.entries()) {
      await t.test(`${button.key} (${button.how || 'tap'})`, async () => {
        assert.equal(await page.evaluate('window.vornFrames()'), button.at);
        const periodBefore = await page.evaluate('Module.framePeriod');
        await press(button.code, button.how);
        await runTo(page, button.check);
        if (button.rate) {
          assert.equal(await page.evaluate('Module.framePeriod'), 1000000 / button.rate);
          assert.notEqual(await page.evaluate('Module.framePeriod'), periodBefore);
        }
        if (!button.random) await assertFrame(page, `button-${i}`, button.check);
        if (button.changes) {
          const without = readPPM(frameFile(`button-${i}-without`, button.check)).rgb;
          assert.notEqual(firstDifference(await canvasRGB(page), without), null, `${button.key} changed the picture`);
        }
      });
    }
    const last = buttons[buttons.length - 1].check;
    await press(27);
    await page.evaluate(() => Module.resumeMainLoop());
    await waitFor(page, 'window.vornState() === "stopped"');
    assert.equal(await page.evaluate('window.vornFrames()'), last + 1, 'the frame that read ESC is the last');
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a tap on the picture starts the sound; the hint goes and nothing below it moves', async () => {
    const { page, errors } = await newPage({ emulate: phone });
    await page.evaluateOnNewDocument(soundNeedsAGesture);
    await page.goto(`${origin}/`);
    await waitFor(page, 'window.vornFrames && window.vornFrames() >= 3');
    assert.equal(await page.evaluate('Module.soundRunning()'), false, 'no sound before a gesture');
    assert.equal(await page.$eval('#hint', (hint) => hint.textContent), 'press a key or tap for sound');
    assert.equal(await page.$eval('#hint', (hint) => getComputedStyle(hint).visibility), 'visible', 'the hint shows');
    const place = () => page.$eval('#canvas', (canvas) => JSON.stringify(canvas.getBoundingClientRect()));
    const keysPlace = () => page.$eval('#keys', (keys) => JSON.stringify(keys.getBoundingClientRect()));
    const before = [await place(), await keysPlace()];
    const box = await (await page.$('#canvas')).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await waitFor(page, 'Module.soundRunning()');
    await waitFor(page, () => getComputedStyle(document.getElementById('hint')).visibility === 'hidden');
    assert.deepEqual([await place(), await keysPlace()], before, 'the canvas and the keys keep their place');
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('ESC stops the intro and its sound and says so; a key starts it again from frame 1', async () => {
    const { page, errors } = await openStopped(30);
    assert.equal(await page.evaluate('Module.soundRunning()'), true, 'the sound plays before ESC');
    await page.keyboard.press('Escape');
    await page.evaluate(() => Module.resumeMainLoop());
    await waitFor(page, 'window.vornState() === "stopped"');
    const line = await statusLine(page);
    assert.match(line.text, /VORN4019 stopped\. Press a key, click or tap to start it again\./);
    assert.equal(line.failed, false);
    // The audio context rests (suspended or closed), so a stopped page costs nothing.
    await waitFor(page, 'SDL.audioContext.state !== "running"');
    assert.equal(await page.evaluate('Module.loopRunning()'), false);
    // The browser has its keys back while the intro stands.
    assert.deepEqual(await prevented(page, ['F5', 'Tab']), { F5: false, Tab: false });

    const buffers = await page.evaluate('window.vornSound.length');
    await page.keyboard.press('Space');
    await waitFor(page, 'window.vornFrames() === 30 && window.vornState() === "running"');
    assert.equal((await statusLine(page)).text, '', 'the line is empty while the intro runs');
    for (const frame of [100, 200, 300]) {
      assert.equal(await runTo(page, frame), frame);
      await assertFrame(page, 'plain', frame);
    }
    assert.ok((await page.evaluate('window.vornSound.length')) > buffers, 'the sound plays again');
    assert.deepEqual(errors, []);
    await page.close();
  });

  // Once the loop stands still the music is no longer fed: the device plays what is queued
  // (at most four copies of the 1.7-second loop) and then silence, never its last buffer
  // again and again. The browser's SDL hands the callback the buffer it filled last time;
  // here that buffer is made loud once it has been played, whatever the music's end held.
  test('paused, once the queued sound has played, every buffer the page writes is silence', async () => {
    const { page, errors } = await openStopped(100);
    await page.evaluate(() => {
      const push = SDL.audio.pushAudio;
      SDL.audio.pushAudio = (at, size) => {
        push(at, size);
        HEAPU8.fill(0x55, at, at + size);
      };
    });
    const start = await page.evaluate('window.vornSound.length');
    const rate = 44100 * 2;
    const written = () => page.evaluate((from) => window.vornSound.slice(from).reduce((n, b) => n + b.length, 0), start);
    // The queue holds at most 4 x 75852 values, 6.9 s: 9 s after the pause the last 1.5 s are
    // past it.
    await waitFor(page, (from, bytes) => window.vornSound.slice(from).reduce((n, b) => n + b.length, 0) >= bytes, start,
      9 * rate);
    const tail = await page.evaluate((from, skip) => {
      let at = 0;
      let loud = 0;
      let buffers = 0;
      for (const buffer of window.vornSound.slice(from)) {
        if (at >= skip) {
          buffers++;
          if (buffer.some((byte) => byte !== 0)) loud++;
        }
        at += buffer.length;
      }
      return { buffers, loud };
    }, start, Math.floor(7.5 * rate));
    assert.ok(tail.buffers >= 10, `${tail.buffers} buffers after the queue drained (${await written()} bytes in all)`);
    assert.equal(tail.loud, 0, `${tail.loud} of the ${tail.buffers} buffers after the queue drained are not silent`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('Space on a focused on-screen key presses that key: on 1 as the renderer\'s 1, Shift+Tab to ESC stops',
    async () => {
      const step = steps[0];
      const { page, errors } = await openStopped(step.at);
      await page.focus('#keys button[data-key="49"]');
      await page.keyboard.press('Space');
      assert.equal(await runTo(page, step.check), step.check);
      await assertFrame(page, 'step-0', step.check);
      const focused = () => page.evaluate(() => document.activeElement.getAttribute('data-key'));
      for (let tabs = 0; (await focused()) !== '27'; tabs++) {
        assert.ok(tabs < 20, 'Shift+Tab reaches the on-screen ESC');
        await page.keyboard.down('Shift');
        await page.keyboard.press('Tab');
        await page.keyboard.up('Shift');
      }
      await page.keyboard.press('Space');
      await page.evaluate(() => Module.resumeMainLoop());
      await waitFor(page, 'window.vornState() === "stopped"');
      assert.equal(await page.evaluate('window.vornFrames()'), step.check + 1, 'the frame after the key read ESC, the last');
      assert.deepEqual(errors, []);
      await page.close();
    });

  test('after ESC, the ESC still held (repeated by the browser) does not start the intro again; a new key does',
    async () => {
      const { page, errors } = await openStopped(10);
      await page.keyboard.down('Escape');
      await page.evaluate(() => Module.resumeMainLoop());
      await waitFor(page, 'window.vornState() === "stopped"');
      await page.keyboard.down('Escape'); // the browser's repeat: the key is still down
      await browserFrames(page);
      assert.equal(await page.evaluate('window.vornState()'), 'stopped');
      assert.equal(await page.evaluate('window.vornFrames()'), 11);
      await page.keyboard.up('Escape');
      await page.keyboard.press('Escape');
      await waitFor(page, 'window.vornState() === "running"');
      assert.deepEqual(errors, []);
      await page.close();
    });

  test('an intro that cannot be set up again says that it stopped on an error', async () => {
    const { page } = await openStopped(10);
    await page.evaluate(() => {
      Module._VORNRestart = () => 0;
      Module.pressKey(27);
      Module.resumeMainLoop();
    });
    await waitFor(page, 'window.vornState() === "stopped"');
    await page.keyboard.press('Space');
    await waitFor(page, 'window.vornState() === "failed"');
    assert.match((await statusLine(page)).text,
      /^VORN4019 stopped on an error: it could not be set up again .*\. Reload the page to start it again\.$/);
    await page.close();
  });

  // ESC as the first gesture lets the sound start, and the stop holds it again; a browser may
  // also keep it held back whatever the person does.
  const holdsSoundBack = () => {
    window.AudioContext = class extends window.AudioContext {
      constructor(...args) {
        super(...args);
        super.suspend();
      }
      resume() {
        return new Promise(() => {});
      }
    };
  };
  for (const [name, browserSound] of [['ESC the first gesture', soundNeedsAGesture],
    ['the sound held back throughout', holdsSoundBack]]) {
    test(`the sound hint shows until the sound may play, and never beside the stopped line (${name})`, async () => {
      const { page, errors } = await newPage({ emulate: phone });
      await page.evaluateOnNewDocument(browserSound);
      await page.goto(`${origin}/`);
      await waitFor(page, 'window.vornFrames && window.vornFrames() >= 3');
      const shown = () => page.$eval('#hint', (hint) => getComputedStyle(hint).visibility);
      assert.equal(await shown(), 'visible');
      await page.keyboard.press('Escape');
      await waitFor(page, 'window.vornState() === "stopped"');
      assert.match((await statusLine(page)).text, /stopped\. Press a key/);
      assert.equal(await shown(), 'hidden');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }

  test('Back to the intro from the gallery restores it from the back/forward cache, running on; no unload listener',
    async () => {
      const { page, errors } = await newPage();
      await page.evaluateOnNewDocument(() => {
        window.vornShown = [];
        window.addEventListener('pageshow', (event) => window.vornShown.push(event.persisted));
        // Whatever the page or its runtime asks to hear of the page's unload.
        window.vornUnload = [];
        const listen = EventTarget.prototype.addEventListener;
        EventTarget.prototype.addEventListener = function (type, ...rest) {
          if (type === 'unload') window.vornUnload.push(String(rest[0]).slice(0, 60));
          return listen.call(this, type, ...rest);
        };
        Object.defineProperty(window, 'onunload', { set: (f) => window.vornUnload.push(String(f).slice(0, 60)) });
    });
      await page.goto(`${origin}/`);
      await waitFor(page, 'window.vornFrames && window.vornFrames() >= 5');
      await Promise.all([page.waitForNavigation({ timeout: 30000 }), page.click('.title a')]);
      assert.equal(page.url(), `${origin}/examples/`);
      await page.goBack({ timeout: 30000 });
      await waitFor(page, 'window.vornShown && window.vornShown.length > 1');
      assert.deepEqual(await page.evaluate('window.vornShown'), [false, true], 'shown anew, then from the cache');
      const at = await page.evaluate('window.vornFrames()');
      await waitFor(page, (n) => window.vornFrames() >= n + 5, at);
      assert.deepEqual(await page.evaluate('window.vornUnload'), []);
      assert.deepEqual(errors, []);
      await page.close();
    });
});

// The page's layout at the windows of support.mjs and one more: the picture's scale, what moves
// (nothing, through the load, ESC, a turn of the phone and a failure), and what a screen reader
// or a finger finds.
describe('the page\'s layout', () => {
  // The boxes that must not move, in CSS pixels, and the device pixels per CSS pixel.
  const boxes = (page) => page.evaluate(() => {
    const box = (selector) => {
      const r = document.querySelector(selector).getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    };
    return { ratio: window.devicePixelRatio, width: window.innerWidth, height: window.innerHeight, title: box('.title'),
      canvas: box('#canvas'), lines: box('.lines'), keys: box('#keys') };
  });
  // Each picture pixel FACTOR device pixels, the picture and its status line inside the window
  // below the title.
  function assertScale(b, factor) {
    const side = (b.canvas.right - b.canvas.left) * b.ratio;
    assert.ok(Math.abs(side - 256 * factor) < 0.1, `the picture is ${side} device pixels wide, not ${256 * factor}`);
    assert.ok(Math.abs((b.canvas.bottom - b.canvas.top) * b.ratio - side) < 0.1, 'the picture is square');
    assert.ok(b.canvas.top >= b.title.bottom && b.canvas.left >= 0 && b.canvas.right <= b.width,
      `the picture ${JSON.stringify(b.canvas)} lies below the title, within the ${b.width} px width`);
    assert.ok(b.lines.bottom <= b.height, `the picture and its status line fit the ${b.height} px height`);
  }
  const layouts = [
    { window: 'desktop', factor: 3 },
    { window: 'small', factor: 2 },
    // The room here is 2.6 times the picture: a scale rounded to the nearest would not fit.
    { window: '800 x 790', viewport: { width: 800, height: 790 }, factor: 2 },
    { window: 'upright', factor: 4 },
    { window: 'turned', factor: 3 },
  ];
  for (const l of layouts) {
    const viewport = l.viewport || windows[l.window];
    test(`${l.window} (${viewport.width} x ${viewport.height}): each pixel ${l.factor} device pixels; load and ESC move nothing`,
      async () => {
        const { page, errors } = await newPage();
        await page.evaluateOnNewDocument(recordShifts);
        await page.setViewport(viewport);
        await page.goto(`${origin}/`);
        await waitFor(page, 'window.vornFrames && window.vornFrames() >= 5');
        const loaded = await boxes(page);
        assertScale(loaded, l.factor);
        await page.keyboard.press('Escape');
        await waitFor(page, 'window.vornState() === "stopped"');
        assert.deepEqual(await boxes(page), loaded, 'the stopped line moves nothing');
        assert.deepEqual(await page.evaluate('window.vornShifts'), []);
        assert.deepEqual(errors, []);
        await page.close();
      });
  }

  test('at a ratio of device pixels the style does not know (a page zoomed to 110 %), each pixel 2 device pixels',
    async () => {
      const { page, errors } = await newPage();
      await page.setViewport({ width: 1000, height: 800, deviceScaleFactor: 1.1 });
      await page.goto(`${origin}/`);
      await waitFor(page, 'window.vornFrames && window.vornFrames() >= 1');
      assertScale(await boxes(page), 2);
      assert.deepEqual(errors, []);
      await page.close();
    });

  test('turning the phone chooses the scale again: 4 device pixels a pixel upright, 3 turned', async () => {
    const { page, errors } = await newPage();
    await page.setViewport(windows.upright);
    await page.goto(`${origin}/`);
    await waitFor(page, 'window.vornFrames && window.vornFrames() >= 1');
    for (const [turn, factor] of [['upright', 4], ['turned', 3], ['upright', 4]]) {
      await page.setViewport(windows[turn]);
      await waitFor(page, (f) => Math.abs(document.getElementById('canvas').getBoundingClientRect().width *
        window.devicePixelRatio - 256 * f) < 0.1, factor);
      assertScale(await boxes(page), factor);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  // On a phone and in a window where the failure's line takes two lines.
  for (const [name, viewport] of [['upright', windows.upright], ['640 x 800', { width: 640, height: 800 }]]) {
    test(`a failure at ${name} disables the keys, says what to do next, and moves nothing`, async () => {
      const { page } = await newPage();
      await page.setViewport(viewport);
      await page.goto(`${origin}/`);
      await waitFor(page, 'window.vornFrames && window.vornFrames() >= 1');
      const running = await boxes(page);
      await page.evaluateOnNewDocument(recordShifts);
      await page.setRequestInterception(true);
      page.on('request', (request) =>
        request.url().endsWith('/vorn4019.wasm') ? request.respond({ status: 404, body: 'not found' }) : request.continue());
      await page.reload();
      await waitFor(page, 'document.getElementById("status").classList.contains("failed")');
      assert.equal((await statusLine(page)).text, 'VORN4019 could not start: vorn4019.wasm could not be fetched ' +
        '(HTTP 404 Not Found). Reload the page; the server must have vorn4019.wasm beside it.');
      assert.equal(await page.$$eval('#keys button:not(:disabled)', (all) => all.length), 0, 'every key is disabled');
      assert.equal(await page.$eval('#hint', (hint) => getComputedStyle(hint).visibility), 'hidden');
      assert.deepEqual(await boxes(page), running, 'the picture, the lines and the keys where a running page has them');
      assert.ok(await page.$eval('.lines', (lines) => lines.scrollHeight <= lines.clientHeight), 'the line is seen whole');
      assert.deepEqual(await page.evaluate('window.vornShifts'), []);
      await page.close();
    });
  }

  for (const name of ['desktop', 'upright']) {
    test(`at ${name} size axe-core finds nothing; keys, picture, landmarks and heading are named for a screen reader`,
      async () => {
        const { page, errors } = await newPage();
        await page.setViewport(windows[name]);
        await page.goto(`${origin}/`);
        await waitFor(page, 'window.vornFrames && window.vornFrames() >= 1');
        assert.deepEqual(await axeViolations(page), []);
        const nodes = [];
        const walk = (node) => {
          nodes.push(node);
          for (const child of node.children || []) walk(child);
        };
        walk(await page.accessibility.snapshot());
        const labels = await page.$$eval('#keys button kbd', (all) => all.map((k) => k.textContent));
        const buttons = nodes.filter((n) => n.role === 'button').map((n) => n.name);
        // The keys, then the link's and the video's own buttons (cancel hidden until a video is made).
        assert.deepEqual(buttons.slice(labels.length), ['copy link', 'save video']);
        for (const [i, label] of labels.entries()) {
          assert.ok(buttons[i].startsWith(`${label} `) && buttons[i].length > label.length + 3,
            `the key "${buttons[i]}" says what ${label} does`);
        }
        assert.ok(nodes.some((n) => n.role === 'image' && /picture/.test(n.name)), 'the picture has a name');
        assert.equal(nodes.filter((n) => n.role === 'main').length, 1, 'one main landmark');
        assert.deepEqual(nodes.filter((n) => n.role === 'heading').map((n) => [n.level, n.name]), [[1, 'VORN4019']]);
        assert.ok(nodes.some((n) => n.role === 'link' && n.name === 'The library\'s examples'), 'a link to the gallery');
        if (windows[name].hasTouch) {
          // A finger's targets, and no text against the phone's edges.
          const facts = await page.evaluate(() => ({
            keys: [...document.querySelectorAll('#keys button, .record button:not([hidden])')].map((b) => b.getBoundingClientRect())
              .map((r) => [r.width, r.height]),
            texts: [...document.querySelectorAll('.title, .lines, #keys, .record')].map((e) => e.getBoundingClientRect())
              .map((r) => [r.left, r.right]),
          }));
          for (const [w, h] of facts.keys) assert.ok(w >= 44 && h >= 44, `a key of ${w} x ${h} CSS px`);
          for (const [left, right] of facts.texts) {
            assert.ok(left >= 8 && right <= windows[name].width - 8, `text from ${left} to ${right} px`);
          }
        }
        assert.deepEqual(errors, []);
        await page.close();
      });
  }
});


// The page when it cannot run: each case serves a copy of the page's folder changed by BREAK
// and checks the status line once the page is done trying.
describe('the page says why it cannot run', () => {
  const broken = [];
  after(() => {
    for (const { folder, server } of broken) {
      server.close();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
  async function serveBroken(change) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn4019-broken-'));
    // The intro's own files, without their compressed forms, so that what is served is the file
    // as changed; the gallery's folder beside them plays no part here.
    for (const entry of fs.readdirSync(pageFolder, { withFileTypes: true })) {
      if (entry.isFile() && !/\.(br|gz)$/.test(entry.name)) {
        fs.copyFileSync(path.join(pageFolder, entry.name), path.join(folder, entry.name));
      }
    }
    change(folder);
    const served = await serve(folder, 0);
    broken.push({ folder, server: served });
    return `http://127.0.0.1:${served.address().port}`;
  }
  const wasm = (folder) => path.join(folder, 'vorn4019.wasm');
  const cases = [
    { name: 'the wasm file is missing', change: (f) => fs.rmSync(wasm(f)), reason: /vorn4019\.wasm could not be fetched \(HTTP 404/ },
    { name: 'the wasm file is truncated', change: (f) => fs.truncateSync(wasm(f), fs.statSync(wasm(f)).size >> 1),
      reason: /vorn4019\.wasm is damaged or incomplete/ },
    { name: 'the wasm file is damaged', change: (f) => fs.writeFileSync(wasm(f), 'not a module\n'),
      reason: /vorn4019\.wasm is damaged or incomplete/ },
    { name: 'the script is missing', change: (f) => fs.rmSync(path.join(f, 'vorn4019.js')),
      reason: /vorn4019\.js could not be fetched/ },
  ];
  for (const c of cases) {
    test(`${c.name}: "VORN4019 could not start: ..." on the status line`, async () => {
      const at = await serveBroken(c.change);
      const { page } = await newPage();
      await page.goto(`${at}/`);
      await waitFor(page, 'document.getElementById("status").classList.contains("failed")');
      const line = await statusLine(page);
      assert.match(line.text, /^VORN4019 could not start: /);
      assert.match(line.text, c.reason);
      assert.match(line.text, /\. Reload the page; the server must have (a whole )?vorn4019\.(wasm|js) beside it\.$/,
        'the line says what to do next');
      assert.deepEqual(await page.$$eval('#keys button:not(:disabled)', (all) => all.length), 0, 'the keys are disabled');
      assert.equal(await page.evaluate('window.vornFrames()'), 0);
      await page.close();
    });
  }

  test('on a slow link the line says how much has loaded of the module\'s whole size, sent compressed, until the first frame', async () => {
    const { page, errors } = await newPage();
    const encodings = {};
    page.on('response', (response) => {
      encodings[new URL(response.url()).pathname] = response.headers()['content-encoding'];
    });
    // Fetched anew, not revalidated from an earlier test's copy.
    await page.setCacheEnabled(false);
    await page.emulateNetworkConditions({ download: 400 * 1024, upload: 400 * 1024, latency: 20 });
    await page.goto(`${origin}/`, { waitUntil: 'domcontentloaded' });
    const whole = `${Math.round(fs.statSync(path.join(pageFolder, 'vorn4019.wasm')).size / 1024)} KB`;
    await waitFor(page, (total) => new RegExp(`^loading VORN4019: \\d+ KB of ${total}$`).test(
      document.getElementById('status').textContent), whole);
    await waitFor(page, 'window.vornFrames() >= 1');
    assert.equal((await statusLine(page)).text, '');
    for (const file of ['/', '/page.js', '/page.css', '/vorn4019.js', '/vorn4019.wasm']) {
      assert.equal(encodings[file], 'br', `${file} came in brotli`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });

  // A fault inside a frame: the frame's last step hands the page its frame period, here made
  // to throw as any call out of the program can.
  test('a frame that throws stops the page and its sound, and the line says so', async () => {
    const { page } = await openStopped(20);
    await page.evaluate(() => {
      Object.defineProperty(Module, 'framePeriod', {
        set() {
          throw new Error('a fault in the frame');
        },
      });
      Module.resumeMainLoop();
    });
    await waitFor(page, 'document.getElementById("status").classList.contains("failed")');
    const line = await statusLine(page);
    assert.match(line.text, /^VORN4019 stopped on an error: .*a fault in the frame/);
    await waitFor(page, 'SDL.audioContext.state !== "running"');
    const frames = await page.evaluate('window.vornFrames()');
    const buffers = await page.evaluate('window.vornSound.length');
    await browserFrames(page);
    assert.equal(await page.evaluate('window.vornFrames()'), frames, 'no frame runs after the fault');
    assert.equal(await page.evaluate('window.vornSound.length'), buffers, 'no sound is written after the fault');
    await page.close();
  });
});

// The server of ./web.sh: a request names a file of its folder or gets a status of its own;
// none reads outside the folder, and none ends the server.
describe('the page\'s server', () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn4019-served-'));
  const outside = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn4019-outside-'));
  // A sibling whose name starts with the served folder's: outside it all the same.
  const sibling = `${folder}-secret`;
  let local;
  before(async () => {
    fs.writeFileSync(path.join(folder, 'index.html'), 'the page\n');
    fs.writeFileSync(path.join(outside, 'secret.txt'), 'not to be served\n');
    fs.symlinkSync(path.join(outside, 'secret.txt'), path.join(folder, 'out.txt'));
    fs.symlinkSync(outside, path.join(folder, 'out'));
    fs.mkdirSync(sibling);
    fs.writeFileSync(path.join(sibling, 'secret.txt'), 'not to be served\n');
    fs.symlinkSync(path.join(sibling, 'secret.txt'), path.join(folder, 'sibling.txt'));
    // A file with its brotli and gzip forms beside it, as web/pack.mjs writes them, and one whose
    // form is older than the file: made before the file last changed.
    fs.writeFileSync(path.join(folder, 'packed.js'), packed);
    fs.writeFileSync(path.join(folder, 'packed.js.br'), zlib.brotliCompressSync(packed));
    fs.writeFileSync(path.join(folder, 'packed.js.gz'), zlib.gzipSync(packed));
    fs.writeFileSync(path.join(folder, 'stale.js'), packed);
    fs.writeFileSync(path.join(folder, 'stale.js.gz'), zlib.gzipSync('the file as it was\n'));
    fs.utimesSync(path.join(folder, 'stale.js.gz'), new Date(2020, 0, 1), new Date(2020, 0, 1));
    local = await serve(folder, 0);
  });
  after(() => {
    if (local) local.close();
    fs.rmSync(folder, { recursive: true, force: true });
    fs.rmSync(outside, { recursive: true, force: true });
    fs.rmSync(sibling, { recursive: true, force: true });
  });

  const packed = 'let page = "served as it is, or compressed";\n'.repeat(20);

  // The request line's target as sent, byte for byte (no client's normalising in between), with
  // HEADERS; the body as bytes (BYTES) and as text.
  function get(target, method = 'GET', headers = {}) {
    return new Promise((resolve, reject) => {
      const request = http.request(
        { host: '127.0.0.1', port: local.address().port, path: target, method, headers },
        (response) => {
          const chunks = [];
          response.on('data', (chunk) => chunks.push(chunk));
          response.on('end', () => {
            const bytes = Buffer.concat(chunks);
            resolve({ status: response.statusCode, headers: response.headers, bytes, body: bytes.toString('latin1') });
          });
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
    { target: '/sibling.txt', shown: '/sibling.txt (into FOLDER-secret)', status: 403 },
    { target: '/missing.js', status: 404 },
    { target: '/index.html', method: 'POST', status: 405 },
    { target: '/index.html', method: 'HEAD', status: 200 },
  ];
  for (const c of cases) {
    test(`${c.method || 'GET'} ${c.shown || c.target}: ${c.status}, and the server still answers`, async () => {
      const answer = await get(c.target, c.method);
      assert.equal(answer.status, c.status);
      assert.ok(!answer.body.includes('not to be served'), 'nothing outside the folder is sent');
      if (c.status === 200) assert.equal(answer.body, c.method === 'HEAD' ? '' : 'the page\n');
      if (c.status === 200) assert.equal(answer.headers['content-length'], '9');
      assert.equal((await get('/')).status, 200, 'the server is still up');
    });
  }

  // What the request's Accept-Encoding takes, and the form sent: SENT's, or the file as it is.
  const encodings = [
    { accept: 'gzip, deflate, br, zstd', sent: 'br' }, // Chromium's
    { accept: 'gzip', sent: 'gzip' },
    { accept: 'br;q=0, gzip;q=0.5', sent: 'gzip' },
    { accept: '*', sent: 'br' },
    { accept: 'gzip;q=0, br;q=0', sent: undefined },
    { accept: 'identity', sent: undefined },
    { accept: undefined, sent: undefined },
  ];
  const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, undefined: (bytes) => bytes };
  for (const e of encodings) {
    test(`Accept-Encoding ${e.accept === undefined ? 'missing' : `"${e.accept}"`}: ${e.sent || 'the file as it is'}, ` +
      'with validators and a cache policy that checks them', async () => {
      const answer = await get('/packed.js', 'GET', e.accept === undefined ? {} : { 'Accept-Encoding': e.accept });
      assert.equal(answer.status, 200);
      assert.equal(answer.headers['content-encoding'], e.sent);
      assert.equal(decode[e.sent](answer.bytes).toString(), packed);
      assert.equal(Number(answer.headers['content-length']), answer.bytes.length);
      if (e.sent) assert.ok(answer.bytes.length < packed.length / 4, `sent ${answer.bytes.length} bytes`);
      assert.equal(answer.headers['content-type'], 'text/javascript; charset=utf-8');
      assert.equal(answer.headers.vary, 'Accept-Encoding');
      assert.equal(answer.headers['cache-control'], 'no-cache', 'reused once checked, so Back may restore the page');
      assert.match(answer.headers.etag, /^"[^"]+"$/);
      assert.ok(!Number.isNaN(Date.parse(answer.headers['last-modified'])));
    });
  }

  test('a form older than its file is not sent; the file is', async () => {
    const answer = await get('/stale.js', 'GET', { 'Accept-Encoding': 'gzip' });
    assert.equal(answer.headers['content-encoding'], undefined);
    assert.equal(answer.body, packed);
  });

  test('a request that holds the form\'s validator gets 304 and no body; another form or a change gets it all',
    async () => {
      const br = { 'Accept-Encoding': 'br' };
      const first = await get('/packed.js', 'GET', br);
      const gzip = await get('/packed.js', 'GET', { 'Accept-Encoding': 'gzip' });
      assert.notEqual(gzip.headers.etag, first.headers.etag, 'each form has its own tag');
      const cases = [
        { name: 'its tag', headers: { ...br, 'If-None-Match': first.headers.etag }, status: 304 },
        { name: 'its tag among others', headers: { ...br, 'If-None-Match': `"other", ${first.headers.etag}` }, status: 304 },
        { name: 'the tag of another form', headers: { ...br, 'If-None-Match': gzip.headers.etag }, status: 200 },
        { name: 'its time', headers: { ...br, 'If-Modified-Since': first.headers['last-modified'] }, status: 304 },
        { name: 'an older time', headers: { ...br, 'If-Modified-Since': new Date(2020, 0, 1).toUTCString() }, status: 200 },
      ];
      for (const c of cases) {
        const answer = await get('/packed.js', 'GET', c.headers);
        assert.equal(answer.status, c.status, c.name);
        assert.equal(answer.bytes.length, c.status === 304 ? 0 : first.bytes.length, c.name);
        assert.equal(answer.headers.etag, first.headers.etag, c.name);
      }
    });
});
