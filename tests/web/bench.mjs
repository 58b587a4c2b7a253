// The browser build's figures against their budgets, beside the desktop build's in the same run:
// the site's transferred size, the first frame after navigation, frames per second and logic per
// frame on stage 11 at 540 x 960 in headless Chromium. Prints a Markdown table; exits 1 when a figure
// misses its budget.
//   node bench.mjs WEB_BUILD DESKTOP_BUILD
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launch } from './browser.mjs';
import { Finger, locate, seedSave, snapshot, started, until } from './game.mjs';
import { serveSite } from './server.mjs';

const repo = resolve(import.meta.dirname, '../..');
const webBuild = resolve(process.argv[2] || join(repo, 'build-web'));
const desktopBuild = resolve(process.argv[3] || join(repo, 'build-bench'));
const desktop = join(desktopBuild, 'firelane');
const site = join(webBuild, 'site');
const ROUNDS = Number(process.env.WEB_ROUNDS || 5);

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
const rows = [];
let failed = false;
function row(name, value, budget, ok, how) {
  rows.push(`| ${name} | ${value} | ${budget} | ${ok ? 'ok' : '**over**'} | ${how} |`);
  if (!ok) failed = true;
}

// --- transferred size, gzip as a web server sends it (level 6, each file on its own) -----------------
let siteGzip = 0;
let wasmGzip = 0;
for (const name of readdirSync(site)) {
  const bytes = gzipSync(readFileSync(join(site, name)), { level: 6 }).length;
  siteGzip += bytes;
  if (name.endsWith('.wasm')) wasmGzip += bytes;
}
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
row('site, transferred (gzip)', mb(siteGzip), '≤ 3 MB', siteGzip <= 3e6, 'every file of build-web/site gzipped');
row('firelane.wasm, transferred (gzip)', mb(wasmGzip), '≤ 2 MB', wasmGzip <= 2e6, 'the .wasm gzipped');

// --- the desktop build's start-up and logic per frame, in this run ---------------------------------
// Start-up: `firelane play --frames 1` under Xvfb, from launch to the process's end after its first
// presented frame (the median of ROUNDS).
const dataDir = mkdtempSync(join(tmpdir(), 'firelane-web-bench-'));
const startups = [];
for (let i = 0; i < ROUNDS + 1; ++i) {
  const t0 = performance.now();
  const r = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1080x1920x24', desktop, 'play', '--frames', '1',
    '--data-dir', dataDir], { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, stdio: 'ignore' });
  if (r.status !== 0) throw new Error(`${desktop} play failed (${r.status})`);
  if (i > 0) startups.push(performance.now() - t0); // the first run warms the caches
}
// The Xvfb server's own start is part of each run above: measured alone and taken off.
const xvfb = [];
for (let i = 0; i < ROUNDS; ++i) {
  const t0 = performance.now();
  spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1080x1920x24', 'true'], { stdio: 'ignore' });
  xvfb.push(performance.now() - t0);
}
const desktopStartMs = Math.max(1, median(startups) - median(xvfb));
// Logic per frame: stage 11 in `firelane sim` at 60 fps, 1200 frames against 0, divided.
const simScript = (n) => join(dataDir, `stage11_${n}.sim`);
for (const n of [0, 1200]) {
  writeFileSync(simScript(n), 'store-int NowLevel 11\nstore-int StageNum 11\nstore-int TutorialFlg 1\n' +
    `fps 60\nboot\nframes 2\npress BtnPlay\n${n ? `frames ${n}\n` : ''}`);
}
const simTime = (n) => {
  const times = [];
  for (let i = 0; i < ROUNDS; ++i) {
    const t0 = performance.now();
    execFileSync(desktop, ['sim', simScript(n)], { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, stdio: 'ignore' });
    times.push(performance.now() - t0);
  }
  return median(times);
};
const desktopLogicMs = Math.max(0.001, (simTime(1200) - simTime(0)) / 1200);
rmSync(dataDir, { recursive: true, force: true });

// --- the browser --------------------------------------------------------------------------------
const { server, url } = await serveSite(site);
const { browser } = await launch();
try {
  // First frame after navigation: a new page (empty cache: the server says no-store) each round.
  const firsts = [];
  for (let i = 0; i < ROUNDS + 1; ++i) {
    const page = await browser.newPage();
    await page.setViewport({ width: 540, height: 960 });
    await page.goto(url);
    await started(page);
    const ms = await page.evaluate(() => FireLane.firstFrameMs);
    if (i > 0) firsts.push(ms);
    await page.close();
  }
  const firstMs = median(firsts);
  row('first frame after navigation', `${firstMs.toFixed(0)} ms`, '≤ 1500 ms', firstMs <= 1500,
    `median of ${ROUNDS} loads from 127.0.0.1, navigation start to the first presented frame`);
  row('first frame against the desktop start-up', `${(firstMs / desktopStartMs).toFixed(2)}× (desktop ${desktopStartMs.toFixed(0)} ms)`,
    '≤ 2×', firstMs <= 2 * desktopStartMs, '`firelane play --frames 1` under Xvfb, launch to exit, less Xvfb\'s own start');

  // Stage 11 at 540 x 960, the fire engine driving: frames over five seconds of real time.
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  await seedSave(page, url, desktop, join(repo, 'tests/web/bench-stage11.sim'));
  await page.goto(url);
  await started(page);
  await until(page, 'stage 11', (s) => s.state.NowLevel === 11 && s.stage && s.stage.name === 'Stage11' &&
    s.state.GameMode === 'PLAY', 20000);
  const finger = new Finger(page, await page.createCDPSession());
  await finger.tap(await locate(page, 'press BtnPlay'));
  const measured = await page.evaluate(() => new Promise((resolve) => {
    const f0 = FireLane.frames;
    const t0 = performance.now();
    setTimeout(() => resolve({ frames: FireLane.frames - f0, ms: performance.now() - t0, times: FireLane.frameTimes.slice(-240) }), 5000);
  }));
  const mode = (await snapshot(page)).state.GameMode;
  const fps = measured.frames / (measured.ms / 1000);
  row('stage 11 at 540 × 960, frames per second', fps.toFixed(1), '≥ 60 (the display\'s rate)', fps >= 59,
    `headless Chromium, software WebGL, 5 s while the fire engine drives (mode ${mode} at the end)`);
  const webLogicMs = mean(measured.times.map((t) => t[0]));
  const webDrawMs = mean(measured.times.map((t) => t[1]));
  row('stage 11 logic per frame', `${webLogicMs.toFixed(3)} ms (${(webLogicMs / desktopLogicMs).toFixed(2)}× desktop ${desktopLogicMs.toFixed(3)} ms)`,
    '≤ 3× desktop', webLogicMs <= 3 * desktopLogicMs, 'the game host\'s frame, mean of the last 240 frames; desktop: `firelane sim`, 1200 frames');
  row('stage 11 drawing per frame', `${webDrawMs.toFixed(2)} ms`, '—', true, 'drawing and present into WebGL, mean of the same frames');
  await page.close();
} finally {
  await browser.close();
  server.close();
}

console.log('| Figure | Measured | Budget | | How |');
console.log('|---|---|---|---|---|');
for (const r of rows) console.log(r);
process.exit(failed ? 1 : 0);
