// The browser build's figures against their budgets, beside the desktop build's in the same run:
// the site's transferred size; start-up to the first presented frame (the page from navigation start,
// the desktop program from its exec, each beside its bare SDL program measured the same way); frames
// per second on stage 11 at 540 x 960 in headless Chromium; and logic per frame, the same timed batch
// of stage 11 frames in both builds. Runs under an X server (scripts/bench-web starts one) for the
// desktop programs. Prints a Markdown table and notes; exits 1 when a figure misses its budget.
//   node bench.mjs WEB_BUILD DESKTOP_BUILD
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launch } from './browser.mjs';
import { Finger, frames, gameFrame, locate, seedSave, snapshot, started, until } from './game.mjs';
import { serveSite } from './server.mjs';
import { RENDER_PATHS, bareReady, desktopStart, gameReady, machineLoad, median, pageStart, spread } from './startup.mjs';

const repo = resolve(import.meta.dirname, '../..');
const webBuild = resolve(process.argv[2] || join(repo, 'build-web'));
const desktopBuild = resolve(process.argv[3] || join(repo, 'build-bench'));
const desktop = join(desktopBuild, 'firelane');
const desktopBare = join(desktopBuild, 'bare_sdl');
const site = join(webBuild, 'site');
const bareSite = join(webBuild, 'bare');
const ROUNDS = Number(process.env.WEB_ROUNDS || 7);
const LOGIC_FRAMES = 540; // 9 s of stage 11 at 60 fps: the fire engine drives all of it
// Stage 11's solution (as `firelane levels solve 11` prints it): world tile, swipe direction.
const STAGE11_SOLUTION = [[8, 7, 'LEFT'], [8, 4, 'UP'], [2, 2, 'UP'], [4, 2, 'LEFT']];

const rows = [];
const notes = [];
let failed = false;
function row(name, value, budget, ok, how) {
  rows.push(`| ${name} | ${value} | ${budget} | ${ok === null ? '' : ok ? 'ok' : '**over**'} | ${how} |`);
  if (ok === false) failed = true;
}
const loadBefore = machineLoad();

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

// --- start-up ------------------------------------------------------------------------------------
// The desktop programs' start-up, each round in a data folder of its own per drawing path.
const dataDir = mkdtempSync(join(tmpdir(), 'firelane-web-bench-'));
const desktopGame = (path) => desktopStart(desktop, ['play', '--frames', '1', '--data-dir', join(dataDir, path)], path);
const haveBare = existsSync(desktopBare);
const desktopBareStart = (path) => desktopStart(desktopBare, [], path);

const { server, url } = await serveSite(site);
const bareServer = await serveSite(bareSite);
const { browser } = await launch();
const start = { web: [], webBare: [], gl: [], glBare: [], software: [], softwareBare: [] };
try {
  // One untimed run of each first: warm file caches, a filled sprite cache on the desktop.
  for (const path of Object.keys(RENDER_PATHS)) {
    await desktopGame(path);
    if (haveBare) await desktopBareStart(path);
  }
  await pageStart(browser, url, gameReady);
  await pageStart(browser, bareServer.url, bareReady);
  // Interleaved rounds, so that the machine's load falls on every program alike.
  for (let i = 0; i < ROUNDS; ++i) {
    for (const path of Object.keys(RENDER_PATHS)) {
      start[path].push(await desktopGame(path));
      if (haveBare) start[path + 'Bare'].push(await desktopBareStart(path));
    }
    start.web.push((await pageStart(browser, url, gameReady)).ms);
    start.webBare.push((await pageStart(browser, bareServer.url, bareReady)).ms);
  }
  // Where the page's start goes: one more traced load.
  const { ms: tracedMs, events } = await pageStart(browser, url, gameReady, true);
  const lazy = events.filter((e) => e.name === 'wasm.CompileLazy' && e.ph === 'X');
  const lazyMs = lazy.reduce((a, e) => a + e.dur, 0) / 1000;
  notes.push(`The traced load (first frame at ${tracedMs.toFixed(0)} ms) compiled ${lazy.length} WebAssembly ` +
    `functions on first call on the main thread (Chromium compiles a module's functions lazily), ` +
    `${lazyMs.toFixed(0)} ms of its start.`);

  const webMs = median(start.web);
  row('first frame after navigation', `${spread(start.web)} ms`, '≤ 1500 ms', webMs <= 1500,
    `median (range) of ${ROUNDS} first visits from 127.0.0.1, navigation start to the first presented frame`);
  row('bare SDL page, first frame', `${spread(start.webBare)} ms`, '—', null,
    'the desktop benchmark\'s bare SDL program as a page (build-web/bare), measured the same way');
  const perRound = (a, b) => a.map((x, i) => x / b[i]);
  if (haveBare) {
    for (const path of Object.keys(RENDER_PATHS)) {
      row(`desktop start-up, ${path} path`, `${spread(start[path])} ms (bare SDL ${spread(start[path + 'Bare'])} ms)`,
        '—', null, '`firelane play --frames 1` and `bare_sdl` under Xvfb, exec to the logged first present');
    }
  }
  const ratio = perRound(start.web, start.gl);
  row('first frame against the desktop start-up (GL path)', `${spread(ratio, 2)}×`, '≤ 2×', median(ratio) <= 2,
    'per round: the page\'s first visit / `firelane play` on the GL path (both draw through GL on a software rasteriser)');
  const ratioSoftware = perRound(start.web, start.software);
  row('first frame against the desktop start-up (software path)', `${spread(ratioSoftware, 2)}×`, '—', null,
    'the same against SDL\'s software renderer (no GL context to make)');
  if (haveBare) {
    const floor = perRound(start.webBare, start.glBare);
    row('bare SDL page against bare SDL on the desktop (GL path)', `${spread(floor, 2)}×`, '—', null,
      'the floor: a page with the same SDL and WebGL set-up and nothing of the game');
    const webGame = start.web.map((x, i) => x - start.webBare[i]);
    const glGame = start.gl.map((x, i) => x - start.glBare[i]);
    notes.push(`The game's own part of the start (its figure less its bare SDL program's, per round): ` +
      `${spread(webGame)} ms in the page, ${spread(glGame)} ms on the desktop's GL path.`);
  }
  rmSync(dataDir, { recursive: true, force: true });

  // --- stage 11 at 540 x 960: frames per second, and the logic of the same frames --------------------
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  const finger = new Finger(page, await page.createCDPSession());
  // Stage 11 set up by touch as a player would: its four arrows swiped in, then Play tapped.
  async function playStage11() {
    await seedSave(page, url, desktop, join(repo, 'tests/web/bench-stage11.sim'));
    await page.goto(url);
    await started(page);
    await until(page, 'stage 11', (s) => s.state.NowLevel === 11 && s.stage && s.stage.name === 'Stage11' &&
      s.state.GameMode === 'PLAY', 20000);
    const box = await gameFrame(page);
    const slide = 120 * (box.right - box.left) / 1080; // as `swipe` slides, 120 design pixels
    const by = { LEFT: { x: -slide, y: 0 }, RIGHT: { x: slide, y: 0 }, UP: { x: 0, y: -slide }, DOWN: { x: 0, y: slide } };
    for (const [x, y, dir] of STAGE11_SOLUTION) {
      await finger.holdAndSwipe(await locate(page, `world ${x} ${y}`), 0.4, by[dir]);
    }
    await frames(page, 2);
    await finger.tap(await locate(page, 'press BtnPlay')); // the tap and two frames
  }

  await playStage11();
  const measured = await page.evaluate(() => new Promise((resolve) => {
    const f0 = FireLane.frames;
    const t0 = performance.now();
    setTimeout(() => resolve({ frames: FireLane.frames - f0, ms: performance.now() - t0, times: FireLane.frameTimes.slice(-240) }), 5000);
  }));
  const mode = (await snapshot(page)).state.GameMode;
  const fps = measured.frames / (measured.ms / 1000);
  row('stage 11 at 540 × 960, frames per second', fps.toFixed(1), '≥ 60 (the display\'s rate)', fps >= 59,
    `headless Chromium, software WebGL, 5 s while the fire engine drives (mode ${mode} at the end)`);
  const webDrawMs = measured.times.reduce((a, t) => a + t[1], 0) / measured.times.length;
  row('stage 11 drawing per frame', `${webDrawMs.toFixed(2)} ms`, '—', null,
    'drawing and present into WebGL, mean of the last 240 frames (performance.now() around each)');

  // Logic per frame: the same batch in both builds. The desktop runs it through `firelane sim`
  // (`time-frames`), the page through FireLane.timeFrames; both time LOGIC_FRAMES frames of 1/60 s of
  // the running stage with one monotonic clock pair around the batch, nothing drawn.
  const script = join(tmpdir(), `firelane-web-bench-${process.pid}.sim`);
  writeFileSync(script, readFileSync(join(repo, 'tests/web/bench-stage11.sim'), 'utf8') +
    STAGE11_SOLUTION.map(([x, y, dir]) => `swipe ${x} ${y} ${dir}\n`).join('') +
    `frames 2\npress BtnPlay\nframes 2\ntime-frames ${LOGIC_FRAMES}\ndump\n`);
  const logic = { web: [], desktop: [], webEnd: null, desktopEnd: null };
  try {
    for (let i = 0; i < ROUNDS; ++i) {
      const lines = execFileSync(desktop, ['sim', script], { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' },
        encoding: 'utf8' }).trim().split('\n').map((l) => JSON.parse(l));
      const batch = lines.find((l) => l.timed_frames).timed_frames;
      logic.desktop.push(batch.ms / batch.frames);
      logic.desktopEnd = lines.at(-1);
      await playStage11();
      const web = (await page.evaluate((n) => FireLane.timeFrames(n), LOGIC_FRAMES)).timed_frames;
      if (web.ran !== LOGIC_FRAMES || batch.ran !== LOGIC_FRAMES) throw new Error('a timed batch did not run every frame');
      logic.web.push(web.ms / web.frames);
      logic.webEnd = await snapshot(page);
    }
  } finally {
    rmSync(script, { force: true });
  }
  const isolated = await page.evaluate(() => crossOriginIsolated);
  await page.close();
  const logicRatio = logic.web.map((x, i) => x / logic.desktop[i]);
  const end = (s) => `${s.state.GameMode}, engine at (${s.player.position.x.toFixed(2)}, ${s.player.position.y.toFixed(2)})`;
  row('stage 11 logic per frame', `${spread(logic.web, 4)} ms against desktop ${spread(logic.desktop, 4)} ms: ` +
    `${spread(logicRatio, 2)}×`, '≤ 3× desktop', median(logicRatio) <= 3,
    `${LOGIC_FRAMES} frames of the running stage timed as one batch, ${ROUNDS} rounds; desktop \`firelane sim\` ` +
    `\`time-frames\` (${desktopBuild.split('/').pop()}), page \`FireLane.timeFrames\` (performance.now()` +
    `${isolated ? ', cross-origin isolated: 5 µs steps' : ''})`);
  notes.push(`After the timed batch: desktop ${end(logic.desktopEnd)}; page ${end(logic.webEnd)}.`);
} finally {
  await browser.close();
  server.close();
  bareServer.server.close();
}

console.log('| Figure | Measured | Budget | | How |');
console.log('|---|---|---|---|---|');
for (const r of rows) console.log(r);
console.log();
console.log(`Machine load (1, 5, 15 minutes): ${loadBefore} before, ${machineLoad()} after.`);
for (const n of notes) console.log(`\n${n}`);
process.exit(failed ? 1 : 0);
