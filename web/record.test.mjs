// The recorder in the page: a link's key list replayed frame for frame as vorn4019-record's
// --keys, "copy link" giving a list that replays the run, and "save video" making a video of the
// renderer's frames and sound with the browser's WebCodecs.
//
//   node --test web/record.test.mjs    with VORN_WEB_PAGE and VORN_RECORD set (web/test.sh does)
//
// The key list's syntax itself is checked in node against web/keylist.js; the rest in headless
// Chromium against the renderer's pictures of the same frames and keys.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';
import { serve } from './serve.mjs';
import * as support from './support.mjs';
import { canvasRGB, deadline, firstDifference, readPPM, runTo, waitFor } from './support.mjs';

const pageFolder = process.env.VORN_WEB_PAGE;
const recorder = process.env.VORN_RECORD;
const chromium = process.env.VORN_CHROMIUM || '/usr/bin/chromium';
if (!pageFolder || !recorder) throw new Error('set VORN_WEB_PAGE and VORN_RECORD (web/test.sh does)');
const here = path.dirname(fileURLToPath(import.meta.url));

// web/keylist.js as the page runs it; what it gives back is made this realm's, for deepEqual.
const context = {};
vm.runInNewContext(`${fs.readFileSync(path.join(here, 'keylist.js'), 'utf8')}\nthis.vornKeyList = vornKeyList;`, context);
const keyList = Object.fromEntries(Object.entries(context.vornKeyList).map(([name, f]) =>
  [name, (...args) => JSON.parse(JSON.stringify(f(...args)))]));

describe('the key list', () => {
  // Each list as the recorder's --keys reads it, in frame order.
  const good = [
    { text: '50:1,120:space,300:6', keys: [[50, 49], [120, 32], [300, 54]] },
    { text: '10:escape 20:space', keys: [[10, 27], [20, 32]] }, // the picture run's spelling
    { text: '300:e,7:q,8:w', keys: [[7, 113], [8, 119], [300, 101]] },
    { text: '1:esc,2:27,3:283,4:01,999999:322', keys: [[1, 27], [2, 27], [3, 283], [4, 1], [999999, 322]] },
    // The picture run's names and single characters, the comma among them.
    { text: '3:h 25:, 28:space 46:. 49:return 50:backspace 51:+', keys: [[3, 104], [25, 44], [28, 32], [46, 46],
      [49, 13], [50, 8], [51, 43]] },
    // The character right after a colon is the key's, a comma or a colon too; commas and spaces
    // mixed.
    { text: '25:,,26:q 27::', keys: [[25, 44], [26, 113], [27, 58]] },
    { text: '  10:shift   11:capslock ', keys: [[10, 304], [11, 301]] },
  ];
  for (const c of good) {
    test(`"${c.text}" is read as the recorder reads it, and written back so`, () => {
      const parsed = keyList.parse(c.text);
      assert.equal(parsed.error, undefined);
      assert.deepEqual(parsed.keys.map((k) => [k.frame, k.symbol]), c.keys);
      assert.deepEqual(keyList.parse(keyList.format(parsed.keys)).keys, parsed.keys);
    });
  }
  // Each refusal names the item at fault.
  const bad = [
    { text: '50', error: "'50' is not FRAME:KEY" },
    { text: '0:space', error: "'0:space' needs a frame from 1 to 999999" },
    { text: '1000000:space', error: "'1000000:space' needs a frame" },
    { text: 'x:space', error: "'x:space' needs a frame" },
    { text: '5:spaec', error: "'5:spaec' names no key" },
    { text: '5:323', error: "'5:323' names no key" },
    { text: '5:00', error: "'5:00' names no key" },
    { text: '5:H', error: "'5:H' names no key" }, // letters in lower case, as their symbols
    { text: '5:quit', error: "'5:quit' names no key" }, // a page has no window to close
    { text: '5: 6:q', error: "'5:' names no key" },
    { text: '5:h,,6:q', error: 'an empty item between commas' },
    { text: '5:h,', error: 'a comma at the end' },
    { text: ',5:h', error: 'an empty item between commas' },
    { text: '5:', error: "'5:' names no key" },
    { text: '5:1,5:2', error: 'frame 5 has two keys' },
    { text: '', error: 'the key list is empty' },
  ];
  for (const c of bad) {
    test(`"${c.text}" is refused: ${c.error}`, () => {
      assert.match(keyList.parse(c.text).error, new RegExp(c.error.replace(/[()]/g, '\\$&')));
    });
  }
  test('a fragment carries the list; a link is the page with it', () => {
    assert.deepEqual(keyList.fromHash('#keys=5:q%2C6:space').keys.map((k) => k.frame), [5, 6]);
    assert.deepEqual(keyList.fromHash('#keys=5:q+6:space').keys.map((k) => k.symbol), [113, 32]);
    assert.deepEqual(keyList.fromHash('#other').keys, []);
    assert.match(keyList.fromHash('#keys=%E0').error, /not readable/);
    assert.equal(keyList.link('http://h/p?stop=3#keys=1:q', [{ frame: 4, symbol: 32 }]), 'http://h/p?stop=3#keys=4:space');
    assert.equal(keyList.link('http://h/p#x', []), 'http://h/p');
  });
});

const reference = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn4019-replay-'));
// The renderer's frames 100, 200 and 300 with KEYS (a list in its --keys syntax), once per list.
const recorded = new Map();
function framesOf(keys) {
  if (!recorded.has(keys)) {
    const folder = path.join(reference, `run-${recorded.size}`);
    const args = ['--frames', '300', '--every', '100', '--out', folder];
    if (keys) args.push('--keys', keys);
    execFileSync(recorder, args, { stdio: ['ignore', 'ignore', 'pipe'] });
    recorded.set(keys, folder);
  }
  return (frame) => readPPM(path.join(recorded.get(keys), `frame-${String(frame / 100).padStart(6, '0')}.ppm`)).rgb;
}

let site;
let chrome;
let origin;
before(async () => {
  site = await support.servePage(pageFolder, chromium);
  ({ origin, chrome } = site);
});
after(async () => {
  if (site) await site.close();
  fs.rmSync(reference, { recursive: true, force: true });
});

// The page paused after frame STOP, opened with FRAGMENT.
async function openStopped(stop, fragment = '', options = {}) {
  const { page, errors } = await support.newPage(chrome.browser, options);
  await page.goto(`${origin}/?stop=${stop}${fragment}`);
  await waitFor(page, (n) => window.vornFrames && window.vornFrames() >= n, stop);
  return { page, errors };
}

// Frames 100, 200 and 300 of PAGE (paused at or before 100) against the renderer's with KEYS.
async function assertReplays(page, keys) {
  const expected = framesOf(keys);
  for (const frame of [100, 200, 300]) {
    assert.equal(await runTo(page, frame), frame);
    const difference = firstDifference(await canvasRGB(page), expected(frame));
    assert.equal(difference, null, `frame ${frame} against the renderer's --keys ${keys}: ${difference}`);
  }
}

describe('a link replays a run', () => {
  test('a link with keys gives frames 100, 200 and 300 of vorn4019-record --keys with the same list', async () => {
    // The space key reseeds from the clock: the page's must be the renderer's.
    const keys = '1:q,50:1,120:space,180:3,250:6';
    const { page, errors } = await openStopped(1, `#keys=${keys}`);
    await assertReplays(page, keys);
    assert.equal(await page.$eval('#link-line', (line) => line.textContent), '');
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('after the list\'s esc, a key starts the run again and the list replays from its start', async () => {
    const { page, errors } = await openStopped(1, '#keys=30:space,90:esc');
    await page.evaluate(() => Module.resumeMainLoop());
    await waitFor(page, 'window.vornState() === "stopped"');
    assert.equal(await page.evaluate('window.vornFrames()'), 90, 'the list\'s esc ended the run after its frame');
    await page.keyboard.press('Enter');
    await waitFor(page, 'window.vornState() === "running" && window.vornFrames() === 1');
    // The clock starts again from the renderer's 0, so space reseeds as in its run.
    assert.equal(await runTo(page, 50), 50);
    const renderer = path.join(reference, 'restarted');
    execFileSync(recorder, ['--frames', '50', '--every', '50', '--out', renderer, '--keys', '30:space'],
      { stdio: ['ignore', 'ignore', 'pipe'] });
    const difference = firstDifference(await canvasRGB(page), readPPM(path.join(renderer, 'frame-000001.ppm')).rgb);
    assert.equal(difference, null, `frame 50 of the second run: ${difference}`);
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('the picture run\'s spelling replays alike', async () => {
    const { page, errors } = await openStopped(1, '#keys=120:space%20180:3');
    await assertReplays(page, '120:space,180:3');
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('a bad list is one line naming the item, and the intro plays without keys', async () => {
    const { page, errors } = await openStopped(1, '#keys=50:1,120:spaec');
    const line = await page.$eval('#link-line', (l) => ({ text: l.textContent, failed: l.classList.contains('failed') }));
    assert.match(line.text, /'120:spaec' names no key/);
    assert.equal(line.failed, true);
    await assertReplays(page, '');
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('"copy link" after pressing keys gives a list that replays to the same frames', async () => {
    await chrome.browser.defaultBrowserContext().overridePermissions(origin, ['clipboard-read', 'clipboard-write',
      'clipboard-sanitized-write']);
    const { page, errors } = await openStopped(40, '#keys=20:w');
    // Keys as a person presses them, between frames: a key held across frames, space, an
    // on-screen key, two keys in one frame (the keyboard keeps the last).
    await page.keyboard.press('1');
    await runTo(page, 60);
    await page.keyboard.down('q');
    await runTo(page, 63);
    await page.keyboard.up('q');
    await runTo(page, 90);
    await page.keyboard.press('Space');
    await runTo(page, 95);
    await page.click('#keys button[data-key="51"]');
    await runTo(page, 99);
    await page.keyboard.press('e');
    await page.keyboard.press('6');
    await runTo(page, 100);
    await page.click('#copy-link');
    await waitFor(page, () => /^copied: /.test(document.getElementById('link-line').textContent));
    const link = await page.evaluate(() => navigator.clipboard.readText());
    assert.equal(link, `${origin}/?stop=40#keys=20:w,41:1,61:q,91:space,96:3,100:6`);
    const ran = framesOf('20:w,41:1,61:q,91:space,96:3,100:6');
    const shown = [];
    for (const frame of [100, 200, 300]) {
      await runTo(page, frame);
      shown.push(await canvasRGB(page));
    }
    assert.deepEqual(errors, []);
    await page.close();

    const replay = await support.newPage(chrome.browser);
    await replay.page.goto(link.replace('?stop=40', '?stop=100'));
    await waitFor(replay.page, () => window.vornFrames && window.vornFrames() >= 100);
    for (const [i, frame] of [100, 200, 300].entries()) {
      assert.equal(await runTo(replay.page, frame), frame);
      const picture = await canvasRGB(replay.page);
      assert.equal(firstDifference(picture, shown[i]), null, `the replay's frame ${frame} is the run's`);
      assert.equal(firstDifference(picture, ran(frame)), null, `the replay's frame ${frame} is the renderer's`);
    }
    assert.deepEqual(replay.errors, []);
    await replay.page.close();
  });
});

// A page whose downloads land in a fresh folder, with the download events it saw.
async function downloadingPage(options) {
  const { page, errors } = await support.newPage(chrome.browser, options);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn4019-downloads-'));
  const client = await page.createCDPSession();
  const downloads = [];
  client.on('Browser.downloadWillBegin', (event) => downloads.push({ name: event.suggestedFilename }));
  client.on('Browser.downloadProgress', (event) => {
    if (event.state === 'completed') downloads.push({ completed: true });
  });
  await client.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder, eventsEnabled: true });
  return { page, errors, folder, downloads, close: async () => {
    await page.close();
    fs.rmSync(folder, { recursive: true, force: true });
  } };
}

// Picture I of a raw RGB stream of SIDE x SIDE pictures against a 256 x 256 picture enlarged
// SIDE / 256 times, nearest neighbour: the peak signal-to-noise ratio in dB.
function psnr(stream, i, side, small) {
  const scale = side / 256;
  const at = i * side * side * 3;
  let squares = 0;
  for (let y = 0; y < side; y++) {
    for (let x = 0; x < side; x++) {
      const p = at + (y * side + x) * 3;
      const q = (Math.floor(y / scale) * 256 + Math.floor(x / scale)) * 3;
      for (let c = 0; c < 3; c++) squares += (stream[p + c] - small[q + c]) ** 2;
    }
  }
  const mean = squares / (side * side * 3);
  return mean === 0 ? Infinity : 10 * Math.log10((255 * 255) / mean);
}

describe('a video made in the page', () => {
  test('a 250-frame WebM decodes to 250 pictures and 10.0 s with sound, each within 35 dB of the renderer\'s', async (t) => {
    const { page, errors, folder, downloads, close } = await downloadingPage();
    await page.goto(`${origin}/`);
    await waitFor(page, () => !document.getElementById('video-save').disabled);
    assert.equal(await page.$eval('#video-format', (s) => s.value), 'webm');
    await page.$eval('#video-frames', (input) => { input.value = '250'; });
    // The page's own thread while the video is made: the intro's frames and the sound device's
    // timers run there, so a task that held it as long as a sound buffer lasts (93 ms) would
    // be heard.
    await page.evaluate(() => {
      window.longTasks = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.longTasks.push(Math.round(entry.duration));
      }).observe({ type: 'longtask' });
    });
    const playing = await page.evaluate('window.vornFrames()');
    await page.click('#video-save');
    await page.waitForFunction(() => vornVideo.state() !== 'making', { timeout: 4 * deadline });
    assert.equal(await page.evaluate('vornVideo.state()'), 'done', await page.$eval('#video-line', (l) => l.textContent));
    assert.ok((await page.evaluate('window.vornFrames()')) > playing, 'the intro played on meanwhile');
    const held = await page.evaluate('window.longTasks.filter((ms) => ms >= 93)');
    assert.deepEqual(held, [], 'no task held the page\'s thread for a sound buffer\'s length');
    await until(() => downloads.some((d) => d.completed), 'the download completes');
    const file = path.join(folder, 'vorn4019.webm');
    assert.deepEqual(downloads.filter((d) => d.name).map((d) => d.name), ['vorn4019.webm']);

    const probe = JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-count_frames', '-show_entries',
      'stream=codec_type,codec_name,width,height,nb_read_frames:format=duration', '-of', 'json', file]));
    const video = probe.streams.find((s) => s.codec_type === 'video');
    const audio = probe.streams.find((s) => s.codec_type === 'audio');
    assert.equal(video.codec_name, 'vp9');
    assert.deepEqual([video.width, video.height], [512, 512], 'the recorder\'s default scale, 2');
    assert.equal(Number(video.nb_read_frames), 250);
    assert.equal(Number(probe.format.duration).toFixed(1), '10.0');
    assert.ok(audio, 'the video has a sound stream');
    assert.equal(audio.codec_name, 'opus');

    const run = path.join(reference, 'video');
    execFileSync(recorder, ['--frames', '250', '--out', run], { stdio: ['ignore', 'ignore', 'pipe'] });
    const decoded = execFileSync('ffmpeg', ['-v', 'error', '-i', file, '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-'],
      { maxBuffer: 512 * 512 * 3 * 260 });
    assert.equal(decoded.length, 512 * 512 * 3 * 250);
    let worst = Infinity;
    for (let i = 0; i < 250; i++) {
      const frame = readPPM(path.join(run, `frame-${String(i + 1).padStart(6, '0')}.ppm`)).rgb;
      const ratio = psnr(decoded, i, 512, frame);
      assert.ok(ratio >= 35, `picture ${i + 1}: ${ratio.toFixed(1)} dB against the renderer's frame ${i + 1}`);
      worst = Math.min(worst, ratio);
    }
    t.diagnostic(`the worst picture: ${worst.toFixed(1)} dB; ${fs.statSync(file).size} bytes`);
    assert.deepEqual(errors, []);
    await close();
  });

  // The video maker itself, asked to keep what it hands the encoders: the recorder's own
  // pictures and sound, byte for byte, before any encoding.
  test('what the encoders get is the renderer\'s: pictures byte for byte, the sound value for value', async () => {
    const { page, errors } = await support.newPage(chrome.browser);
    await page.goto(`${origin}/`);
    const keys = '100:space,180:q';
    const pictures = [0, 99, 100, 249];
    const made = await page.evaluate((list, keep) => new Promise((resolve) => {
      const worker = new Worker('video-worker.js');
      worker.onmessage = (event) => {
        if (event.data.type === 'progress') return;
        worker.terminate();
        const { type, reason, kept } = event.data;
        const text = (bytes) => {
          let s = '';
          for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
          return btoa(s);
        };
        const sound = kept ? new Uint8Array(kept.sound.reduce((n, part) => n + part.length, 0) * 2) : null;
        if (kept) {
          let at = 0;
          for (const part of kept.sound) {
            sound.set(new Uint8Array(part.buffer, part.byteOffset, part.byteLength), at);
            at += part.byteLength;
          }
        }
        resolve({ type, reason, sound: sound && text(sound),
          pictures: kept && Object.fromEntries(Object.entries(kept.pictures).map(([i, p]) => [i, text(p)])) });
      };
      worker.postMessage({ frames: 250, keys: vornKeyList.parse(list).keys, scale: 2, keep,
        format: { mime: 'video/webm', video: 'vp09.00.10.08', audio: 'opus' } });
    }), keys, { sound: true, pictures });
    assert.equal(made.type, 'done', made.reason);

    const run = path.join(reference, 'encoded');
    execFileSync(recorder, ['--frames', '250', '--out', run, '--audio', path.join(run, 'sound.wav'), '--keys', keys],
      { stdio: ['ignore', 'ignore', 'pipe'] });
    for (const i of pictures) {
      const bgrx = Buffer.from(made.pictures[i], 'base64');
      const frame = readPPM(path.join(run, `frame-${String(i + 1).padStart(6, '0')}.ppm`)).rgb;
      assert.equal(bgrx.length, 512 * 512 * 4);
      let differing = 0;
      for (let y = 0; y < 512; y++) {
        for (let x = 0; x < 512; x++) {
          const p = (y * 512 + x) * 4;
          const q = ((y >> 1) * 256 + (x >> 1)) * 3;
          if (bgrx[p + 2] !== frame[q] || bgrx[p + 1] !== frame[q + 1] || bgrx[p] !== frame[q + 2]) differing++;
        }
      }
      assert.equal(differing, 0, `picture ${i + 1}: ${differing} pixels differ from the renderer's frame, enlarged`);
    }
    // The sound ends with the last picture: 250 pictures at 25 a second, 10 s.
    const sound = Buffer.from(made.sound, 'base64');
    const wav = fs.readFileSync(path.join(run, 'sound.wav')).subarray(44);
    assert.equal(sound.length, 441000 * 2, 'the sound of 250 pictures');
    assert.ok(wav.subarray(0, sound.length).equals(sound), 'the sound is the renderer\'s WAV, value for value');
    assert.deepEqual(errors, []);
    await page.close();
  });

  test('cancel leaves no download and no running encoder', async () => {
    const { page, errors, folder, downloads, close } = await downloadingPage();
    await page.goto(`${origin}/`);
    await waitFor(page, () => !document.getElementById('video-save').disabled);
    await page.$eval('#video-frames', (input) => { input.value = '15000'; });
    await page.click('#video-save');
    await waitFor(page, () => document.getElementById('video-progress').value > 0);
    assert.equal(page.workers().length, 1, 'the video is made in a Worker');
    await page.click('#video-cancel');
    assert.equal(await page.evaluate('vornVideo.state()'), 'cancelled');
    // The Worker, with its encoders, is ended: nothing of the run can send a file after it.
    await until(() => page.workers().length === 0, 'no Worker runs after cancel');
    assert.deepEqual(downloads, []);
    assert.deepEqual(fs.readdirSync(folder), []);
    assert.equal(await page.$eval('#video-progress', (bar) => bar.hidden), true);
    assert.equal(await page.$eval('#video-save', (button) => button.hidden || button.disabled), false);
    assert.deepEqual(errors, []);
    await close();
  });

  // The video maker's own files broken in a copy of the page's folder: the line says which and
  // why, and the intro plays on.
  const broken = [
    { name: 'its module missing', change: (f) => fs.rmSync(path.join(f, 'vorn4019-video.wasm')),
      says: /vorn4019-video\.wasm could not be fetched \(HTTP 404\)/ },
    { name: 'its module damaged', change: (f) => fs.writeFileSync(path.join(f, 'vorn4019-video.wasm'), 'not a module'),
      says: /vorn4019-video\.wasm is damaged or incomplete/ },
    { name: 'its script missing', change: (f) => fs.rmSync(path.join(f, 'video-worker.js')),
      says: /the video could not be made: video-worker\.js could not be loaded/ },
  ];
  for (const c of broken) {
    test(`the video maker with ${c.name}: the line says so and the intro plays on`, async () => {
      const folder = fs.mkdtempSync(path.join(reference, 'broken-'));
      for (const entry of fs.readdirSync(pageFolder, { withFileTypes: true })) {
        if (entry.isFile()) fs.copyFileSync(path.join(pageFolder, entry.name), path.join(folder, entry.name));
      }
      c.change(folder);
      const local = await serve(folder, 0);
      const { page } = await support.newPage(chrome.browser);
      await page.goto(`http://127.0.0.1:${local.address().port}/`);
      await waitFor(page, () => !document.getElementById('video-save').disabled);
      await page.click('#video-save');
      await waitFor(page, () => vornVideo.state() === 'failed');
      assert.match(await page.$eval('#video-line', (l) => l.textContent), c.says);
      await until(() => page.workers().length === 0, 'the Worker is ended');
      const frames = await page.evaluate('window.vornFrames()');
      await waitFor(page, (n) => window.vornFrames() > n + 10, frames);
      await page.close();
      local.close();
    });
  }

  // What the browser lacks, taken away before the page loads, and what the control says.
  const lacks = [
    { name: 'a page without WebCodecs', says: /no video encoders \(WebCodecs\); the intro plays on/,
      take: () => {
        delete window.VideoEncoder;
        delete window.AudioEncoder;
      } },
    { name: 'a browser without a VP9 encoder (and no AAC one, as here)', says: /cannot make WEBM \(no VP9 encoder here\)/,
      take: () => {
        const ask = VideoEncoder.isConfigSupported.bind(VideoEncoder);
        VideoEncoder.isConfigSupported = (config) =>
          (config.codec.startsWith('vp09') ? Promise.resolve({ supported: false, config }) : ask(config));
        const askSound = AudioEncoder.isConfigSupported.bind(AudioEncoder);
        AudioEncoder.isConfigSupported = (config) =>
          (config.codec.startsWith('mp4a') ? Promise.resolve({ supported: false, config }) : askSound(config));
      } },
  ];
  for (const c of lacks) {
    test(`${c.name}: the control says so and the intro plays on`, async () => {
      const { page, errors } = await support.newPage(chrome.browser);
      await page.evaluateOnNewDocument(c.take);
      await page.goto(`${origin}/`);
      await waitFor(page, (says) => new RegExp(says).test(document.getElementById('video-line').textContent),
        c.says.source);
      assert.equal(await page.$eval('#video-save', (button) => button.disabled), true);
      await waitFor(page, () => window.vornFrames() >= 10 && window.vornState() === 'running');
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});

// Waits until CONDITION (a check in the tests' process) holds, failing with WHAT at the deadline.
async function until(condition, what) {
  const end = Date.now() + deadline;
  while (!condition()) {
    if (Date.now() > end) assert.fail(`${what}: not within ${deadline} ms`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}
