// The page's cost on the browser's main thread, beside a bare page doing the least a page that
// shows 256 x 256 pixels must: one ImageData written and put on a canvas each frame, at the
// intro's 25 frames per second. All run in one headless Chromium, in turn, for 10 s each
// (VORN_BENCH_SECONDS); the time is Chromium's own count of the main thread's tasks (scripts,
// style, layout, paint), the frames are the canvas' putImageData calls. More than one PAGE
// (a page as it was and as it is) are measured in the same run, beside the same bare page.
//
//   node web/bench.mjs PAGE...   (scripts/webbench.sh runs it)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from './serve.mjs';

const pageFolders = process.argv.slice(2);
const seconds = Number(process.env.VORN_BENCH_SECONDS || 10);
const chromium = process.env.VORN_CHROMIUM || '/usr/bin/chromium';
if (pageFolders.length === 0 || pageFolders.some((f) => !fs.existsSync(path.join(f, 'index.html'))) || !(seconds > 0)) {
  console.error('usage: node web/bench.mjs PAGE...  (each PAGE holds index.html; VORN_BENCH_SECONDS > 0)');
  process.exit(2);
}

// The peer: what the intro's show path comes down to, and nothing else.
const bare = `<!doctype html>
<html><head><meta charset="utf-8"><title>bare</title></head>
<body style="margin:0;background:#000">
<canvas id="canvas" width="256" height="256" style="width:512px;height:512px;image-rendering:pixelated"></canvas>
<script>
"use strict";
var context = document.getElementById("canvas").getContext("2d");
var image = context.createImageData(256, 256);
var pixels = new Uint32Array(image.data.buffer);
var frame = 0;
function step() {
  // Every pixel written, a new grey each frame, so that every frame is painted anew.
  frame++;
  pixels.fill(0xFF000000 | (frame & 0xFF) * 0x010101);
  context.putImageData(image, 0, 0);
  setTimeout(step, 40);
}
step();
</script></body></html>
`;

const bareFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn4019-bench-'));
fs.writeFileSync(path.join(bareFolder, 'index.html'), bare);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn4019-chromium-'));
const servers = [];
let browser;
try {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    // The intro's sound runs, as it does for a person who has pressed a key.
    '--autoplay-policy=no-user-gesture-required'];
  if (typeof process.getuid === 'function' && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile });

  // The CPU time, in seconds, of the browser and every process under it (Linux's /proc).
  function browserCPU() {
    const parents = new Map();
    const times = new Map();
    for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
      let stat;
      try {
        stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      } catch {
        continue; // gone meanwhile
      }
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(pid), Number(fields[1]));
      times.set(Number(pid), Number(fields[11]) + Number(fields[12]));
    }
    const root = browser.process().pid;
    let ticks = 0;
    for (const [pid, t] of times) {
      let p = pid;
      while (p > 1 && p !== root) p = parents.get(p) || 0;
      if (p === root) ticks += t;
    }
    return ticks / 100; // clock ticks of 1/100 s
  }

  async function measure(folder, stopped) {
    const server = await serve(folder, 0);
    servers.push(server);
    const page = await browser.newPage();
    await page.setViewport({ width: 900, height: 1000 });
    await page.evaluateOnNewDocument(() => {
      window.benchFrames = 0;
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        window.benchFrames++;
        return put.apply(this, args);
      };
    });
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    // Past loading and the first frames, which are not what is measured.
    await page.waitForFunction('window.benchFrames >= 25', { timeout: 60000 });
    const metric = async () => ({ task: (await page.metrics()).TaskDuration, frames: await page.evaluate('benchFrames') });
    const start = await metric();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const end = await metric();
    // Then what the page costs once ESC has stopped it, the whole browser's CPU: a stopped page
    // should cost nothing.
    let idle = NaN;
    if (stopped) {
      await page.keyboard.press('Escape');
      await new Promise((resolve) => setTimeout(resolve, 1000));
      const before = browserCPU();
      await new Promise((resolve) => setTimeout(resolve, 5000));
      idle = (browserCPU() - before) / 5;
    }
    await page.close();
    const frames = end.frames - start.frames;
    const task = end.task - start.task;
    return { frames, task, perFrame: frames > 0 ? task / frames : NaN, idle };
  }

  const loadBefore = os.loadavg()[0].toFixed(1);
  const peer = await measure(bareFolder, false);
  const pages = [];
  for (const folder of pageFolders) pages.push({ folder, ...(await measure(folder, true)) });
  const ms = (s) => (s * 1000).toFixed(3);
  console.log(`main-thread time per frame, headless Chromium, ${seconds} s each, ` +
    `load average ${loadBefore} before and ${os.loadavg()[0].toFixed(1)} after`);
  console.log('| page | frames | main thread | per frame | / bare | after ESC, the browser |');
  console.log('| --- | --- | --- | --- | --- | --- |');
  console.log(`| bare: one 256 x 256 ImageData a frame | ${peer.frames} | ${ms(peer.task)} ms | ${ms(peer.perFrame)} ms | 1.00 | |`);
  for (const p of pages) {
    console.log(`| ${p.folder} | ${p.frames} | ${ms(p.task)} ms | ${ms(p.perFrame)} ms | ` +
      `${(p.perFrame / peer.perFrame).toFixed(2)} | ${(100 * p.idle).toFixed(1)} % of a core |`);
  }
} finally {
  if (browser) await browser.close();
  for (const server of servers) server.close();
  fs.rmSync(bareFolder, { recursive: true, force: true });
  fs.rmSync(profile, { recursive: true, force: true });
}
