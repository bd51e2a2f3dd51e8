// The browser's own audits of the page and the gallery: Lighthouse 12 (its mobile and desktop
// settings) on the intro, the gallery and every example's page, served as ./web.sh serves them,
// in the system's Chromium. Prints one line per page and setting with the four scores, the
// layout shift, the largest contentful paint and the total blocking time, the audits that cost
// points beneath it, and ends with status 1 when a page falls short: accessibility, best
// practices and SEO 100, performance at least 95 (mobile and desktop), a cumulative layout
// shift below 0.01.
//
//   node web/audit.mjs PAGE     PAGE: the page's folder (./web.sh --build prints it);
//                               scripts/webaudit.sh builds it and runs this
//
// Each run has its deadline (VORN_AUDIT_SECONDS a run, 120 unless told), so a page that never
// settles fails rather than hangs.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import desktop from 'lighthouse/core/config/desktop-config.js';
import { serve } from './serve.mjs';
import { examples } from './gallery/make.mjs';

const folder = process.argv[2];
const chromium = process.env.VORN_CHROMIUM || '/usr/bin/chromium';
const seconds = Number(process.env.VORN_AUDIT_SECONDS || 120);
if (process.argv.length !== 3 || !fs.existsSync(path.join(folder, 'index.html')) || !(seconds > 0)) {
  console.error('usage: node web/audit.mjs PAGE  (PAGE holds index.html; VORN_AUDIT_SECONDS > 0)');
  process.exit(2);
}

const categories = ['performance', 'accessibility', 'best-practices', 'seo'];
const least = { performance: 95, accessibility: 100, 'best-practices': 100, seo: 100 };
const settings = [
  ['mobile', undefined],
  ['desktop', desktop],
];

function within(promise, what) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} took more than ${seconds} s`)), seconds * 1000);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

const server = await serve(folder, 0);
const origin = `http://127.0.0.1:${server.address().port}`;
const pages = [['intro', '/'], ['gallery', '/examples/'], ...examples.map((e) => [e.name, `/examples/${e.name}.html`])];
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn4019-audit-'));
const flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (typeof process.getuid === 'function' && process.getuid() === 0) flags.push('--no-sandbox');
const chrome = await chromeLauncher.launch({ chromePath: chromium, chromeFlags: flags, userDataDir: profile });
let short = 0;
try {
  console.log('page       setting  perf  a11y  best   seo    CLS     LCP     TBT');
  for (const [name, at] of pages) {
    for (const [setting, config] of settings) {
      const result = await within(lighthouse(`${origin}${at}`, { port: chrome.port, output: 'json', logLevel: 'error',
        onlyCategories: categories }, config), `${name} (${setting})`);
      const lhr = result.lhr;
      const score = (c) => Math.round((lhr.categories[c].score ?? 0) * 100);
      const shift = lhr.audits['cumulative-layout-shift'].numericValue ?? 1;
      const ms = (id) => `${Math.round(lhr.audits[id].numericValue ?? 0)} ms`.padStart(8);
      const low = categories.filter((c) => score(c) < least[c]);
      console.log(`${name.padEnd(10)} ${setting.padEnd(8)} ${categories.map((c) => String(score(c)).padStart(4)).join('  ')}` +
        `  ${shift.toFixed(3)}${ms('largest-contentful-paint')}${ms('total-blocking-time')}` +
        `${low.length > 0 || shift >= 0.01 ? '  SHORT' : ''}`);
      if (lhr.runtimeError) console.log(`  ${lhr.runtimeError.code}: ${lhr.runtimeError.message}`);
      if (low.length > 0 || shift >= 0.01) short++;
      // What cost points: each failing audit that weighs in a category below its mark.
      for (const c of low) {
        for (const ref of lhr.categories[c].auditRefs) {
          const audit = lhr.audits[ref.id];
          if (ref.weight > 0 && audit.score !== null && audit.score < 1) {
            console.log(`  ${c}: ${ref.id} ${audit.score}${audit.displayValue ? ` (${audit.displayValue})` : ''}`);
          }
        }
      }
    }
  }
} finally {
  await chrome.kill();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(short === 0 ? `${pages.length} pages, ${settings.length} settings each: every mark reached`
  : `${short} page runs fall short`);
process.exit(short === 0 ? 0 : 1);
