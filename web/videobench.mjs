// The page's "save video" beside vorn4019-record --video making the same video (the same frames,
// WebM: VP9 and Opus, at the recorder's default scale of 2, 512 x 512), in one run: frames per
// second each, the medians of ROUNDS rounds, the page's as a multiple of real time (25 frames a
// second) and of the recorder's rate, and the files' sizes. The page is timed from the click on
// "save video" to the finished file, in headless Chromium; the recorder from its start to its
// exit, ffmpeg's encoding included.
//
//   node web/videobench.mjs PAGE RECORDER   (scripts/webvideobench.sh runs it)
//   VORN_BENCH_FRAMES (default 750, 30 s of the intro), VORN_BENCH_ROUNDS (default 3)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as support from './support.mjs';

const [pageFolder, recorder] = process.argv.slice(2);
const frames = Number(process.env.VORN_BENCH_FRAMES || 750);
const rounds = Number(process.env.VORN_BENCH_ROUNDS || 3);
const chromium = process.env.VORN_CHROMIUM || '/usr/bin/chromium';
if (!pageFolder || !recorder || !fs.existsSync(path.join(pageFolder, 'index.html')) || !(frames >= 1) ||
    !(rounds >= 1)) {
  console.error('usage: node web/videobench.mjs PAGE RECORDER  (VORN_BENCH_FRAMES, VORN_BENCH_ROUNDS >= 1)');
  process.exit(2);
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn4019-videobench-'));

async function pageRound(browser, origin) {
  const { page, errors } = await support.newPage(browser);
  const client = await page.createCDPSession();
  const folder = fs.mkdtempSync(path.join(scratch, 'page-'));
  await client.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  await page.goto(`${origin}/`);
  await support.waitFor(page, () => !document.getElementById('video-save').disabled);
  await page.$eval('#video-frames', (input, n) => { input.value = String(n); }, frames);
  const start = performance.now();
  await page.click('#video-save');
  await page.waitForFunction(() => vornVideo.state() !== 'making', { timeout: 0, polling: 20 });
  const seconds = (performance.now() - start) / 1000;
  const state = await page.evaluate('vornVideo.state()');
  if (state !== 'done') throw new Error(`the page's video: ${await page.$eval('#video-line', (l) => l.textContent)}`);
  const bytes = await page.evaluate('vornVideo.made().bytes');
  if (errors.length > 0) throw new Error(errors.join('\n'));
  await page.close();
  return { rate: frames / seconds, bytes };
}

function recorderRound() {
  const file = path.join(scratch, 'recorder.webm');
  const start = performance.now();
  execFileSync(recorder, ['--frames', String(frames), '--video', file], { stdio: ['ignore', 'ignore', 'pipe'] });
  const seconds = (performance.now() - start) / 1000;
  return { rate: frames / seconds, bytes: fs.statSync(file).size };
}

const site = await support.servePage(pageFolder, chromium);
const { origin, chrome } = site;
const results = { page: [], recorder: [] };
try {
  for (let r = 0; r < rounds; r++) {
    results.page.push(await pageRound(chrome.browser, origin));
    results.recorder.push(recorderRound());
  }
} finally {
  await site.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}

const load = os.loadavg().map((l) => l.toFixed(1)).join(' ');
const page = median(results.page.map((r) => r.rate));
const record = median(results.recorder.map((r) => r.rate));
const kb = (list) => Math.round(median(list.map((r) => r.bytes)) / 1024);
console.log(`${frames} frames (${(frames / 25).toFixed(1)} s of the intro), WebM (VP9 + Opus) 512 x 512, ` +
  `medians of ${rounds} rounds, load average ${load}`);
console.log('| maker | frames/s | x real time | file | page / recorder |');
console.log('| --- | --- | --- | --- | --- |');
console.log(`| the page's "save video" (headless Chromium, WebCodecs) | ${page.toFixed(0)} | ` +
  `${(page / 25).toFixed(1)} | ${kb(results.page)} KB | ${(page / record).toFixed(2)} |`);
console.log(`| \`vorn4019-record --video\` (ffmpeg) | ${record.toFixed(0)} | ${(record / 25).toFixed(1)} | ` +
  `${kb(results.recorder)} KB | |`);
