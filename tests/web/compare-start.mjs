// Start-up of several built sites side by side (one build before a change, one after), in interleaved
// rounds so that the machine's load falls on all alike: each round is one first visit of every site
// (a new browser context, nothing cached) and, with --desktop, one `firelane play --frames 1` on the GL
// path timed as the benchmark times it. Prints, per site, the first frame after navigation and the
// page's own marks (median and range), and with --desktop the ratio to the desktop start-up per round.
//   xvfb-run -a -s '-screen 0 1080x1920x24' node tests/web/compare-start.mjs [--rounds N]
//     [--desktop BUILD_DIR] SITE_DIR...          (scripts/compare-web-start runs it so)
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { launch } from './browser.mjs';
import { serveSite } from './server.mjs';

const args = process.argv.slice(2);
let rounds = 9;
let desktopBuild = null;
const sites = [];
while (args.length) {
  const arg = args.shift();
  if (arg === '--rounds') rounds = Number(args.shift());
  else if (arg === '--desktop') desktopBuild = resolve(args.shift());
  else sites.push(resolve(arg));
}
if (sites.length === 0 || !(rounds >= 1)) {
  console.error('usage: compare-start.mjs [--rounds N] [--desktop BUILD_DIR] SITE_DIR...');
  process.exit(2);
}

const load = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
const sorted = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => {
  const s = sorted(xs);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const spread = (xs, digits = 0) =>
  `${median(xs).toFixed(digits)} (${sorted(xs)[0].toFixed(digits)}–${sorted(xs).at(-1).toFixed(digits)})`;

// The desktop game on the GL path, from just before its exec to the first present it logs, in ms.
const dataDir = mkdtempSync(join(tmpdir(), 'firelane-compare-start-'));
function desktopStart() {
  return new Promise((done, fail) => {
    const t0 = performance.timeOrigin + performance.now();
    const child = spawn(join(desktopBuild, 'firelane'), ['play', '--frames', '1', '--data-dir', dataDir], {
      env: { ...process.env, SDL_AUDIODRIVER: 'dummy', SDL_RENDER_DRIVER: 'opengl' },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    let err = '';
    child.stderr.on('data', (d) => { err += d; });
    child.on('error', fail);
    child.on('close', (code) => {
      const m = /first frame presented at ([0-9.]+)/.exec(err);
      if (code !== 0 || !m) fail(new Error(`firelane play: exit ${code}, no first frame logged`));
      else done(Number(m[1]) * 1000 - t0);
    });
  });
}

const servers = [];
for (const site of sites) servers.push(await serveSite(site));
const { browser } = await launch();
// A first visit: navigation start to the first presented frame, and the page's marks (ms).
async function pageStart(url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 540, height: 960 });
    await page.goto(url);
    await page.waitForFunction(() => window.FireLane && FireLane.firstFrameMs, { timeout: 60000 });
    return await page.evaluate(() => {
      const marks = { 'first frame': FireLane.firstFrameMs };
      for (const e of performance.getEntriesByType('mark')) marks[e.name.replace('firelane:', '')] = e.startTime;
      return marks;
    });
  } finally {
    await context.close();
  }
}

const before = load();
const desktop = [];
const pages = sites.map(() => []);
try {
  // One untimed run of each first (file caches, the desktop's sprite cache, the server's gzip).
  if (desktopBuild) await desktopStart();
  for (const s of servers) await pageStart(s.url);
  for (let r = 0; r < rounds; ++r) {
    if (desktopBuild) desktop.push(await desktopStart());
    for (let i = 0; i < sites.length; ++i) pages[i].push(await pageStart(servers[i].url));
  }
} finally {
  await browser.close();
  for (const s of servers) s.server.close();
  rmSync(dataDir, { recursive: true, force: true });
}

console.log(`${rounds} interleaved rounds; machine load (1, 5, 15 minutes) ${before} before, ${load()} after`);
if (desktopBuild) console.log(`desktop start-up, GL path (${desktopBuild}): ${spread(desktop)} ms`);
for (let i = 0; i < sites.length; ++i) {
  const first = pages[i].map((m) => m['first frame']);
  console.log(`${sites[i]}: first frame ${spread(first)} ms` +
    (desktopBuild ? `, against the desktop ${spread(first.map((x, r) => x / desktop[r]), 2)}×` : ''));
  const names = Object.keys(pages[i][0]).filter((n) => n !== 'first frame');
  console.log('  marks: ' + names.map((n) => `${n} ${median(pages[i].map((m) => m[n] ?? NaN)).toFixed(0)}`).join(', '));
}
