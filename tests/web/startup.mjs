// Timing the start of the game in both builds, shared by the benchmark (bench.mjs) and the comparison
// of built sites (compare-start.mjs): a desktop program from its exec to the first present it logs,
// a page from navigation start to its first presented frame, and the median (range) they are shown as.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';

export const sorted = (xs) => [...xs].sort((a, b) => a - b);
export const median = (xs) => {
  const s = sorted(xs);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
export const spread = (xs, digits = 0) =>
  `${median(xs).toFixed(digits)} (${sorted(xs)[0].toFixed(digits)}–${sorted(xs).at(-1).toFixed(digits)})`;
// The machine's load averages (1, 5, 15 minutes).
export const machineLoad = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

// The desktop's two drawing paths, as SDL is told to take them.
export const RENDER_PATHS = {
  gl: { SDL_RENDER_DRIVER: 'opengl' },
  software: { SDL_RENDER_DRIVER: 'software', SDL_FRAMEBUFFER_ACCELERATION: '0' },
};

// A desktop program from just before its exec to the wall clock it logs at its first present ("sdl:
// first frame presented at", "bare_sdl: first frame presented at"), as bench/compare-processes times
// it, in ms.
export function desktopStart(binary, args, path) {
  return new Promise((done, fail) => {
    const t0 = performance.timeOrigin + performance.now();
    const child = spawn(binary, args, { env: { ...process.env, SDL_AUDIODRIVER: 'dummy', ...RENDER_PATHS[path] },
      stdio: ['ignore', 'ignore', 'pipe'] });
    let err = '';
    child.stderr.on('data', (d) => { err += d; });
    child.on('error', fail);
    child.on('close', (code) => {
      const m = /first frame presented at ([0-9.]+)/.exec(err);
      if (code !== 0 || !m) fail(new Error(`${binary} ${args.join(' ')}: exit ${code}, no first frame logged`));
      else done(Number(m[1]) * 1000 - t0);
    });
  });
}

export const gameReady = () => window.FireLane && FireLane.firstFrameMs;
export const bareReady = () => window.BareSdl && BareSdl.firstFrameMs;

// A page from navigation start to its first presented frame (what `readyCheck` returns once set), in a
// fresh browser context (nothing of an earlier load cached: the first visit). With `trace` the load's
// trace events come back too; `marks` are the page's performance marks (ms after navigation start).
export async function pageStart(browser, siteUrl, readyCheck, trace = false) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({ width: 540, height: 960 });
    const client = trace ? await page.createCDPSession() : null;
    const events = [];
    if (trace) {
      client.on('Tracing.dataCollected', (e) => events.push(...e.value));
      await client.send('Tracing.start', { categories: 'v8.wasm,devtools.timeline,blink.user_timing', transferMode: 'ReportEvents' });
    }
    await page.goto(siteUrl);
    await page.waitForFunction(readyCheck, { timeout: 60000 });
    const ms = await page.evaluate(`(${readyCheck.toString()})()`);
    const marks = await page.evaluate(() =>
      Object.fromEntries(performance.getEntriesByType('mark').map((e) => [e.name, e.startTime])));
    if (trace) {
      const finished = new Promise((r) => client.once('Tracing.tracingComplete', r));
      await client.send('Tracing.end');
      await finished;
    }
    return { ms, events, marks };
  } finally {
    await context.close();
  }
}
