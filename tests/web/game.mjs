// Driving the game in a page: waiting on its state, finding things on its screen and touching them
// with real touch events (the browser's own, through the DevTools protocol).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const DESIGN_WIDTH = 1080;
const DESIGN_HEIGHT = 1920;

export function snapshot(page, withObjects = false) {
  return page.evaluate((w) => window.firelaneSnapshot(w), withObjects);
}

// Waits until `predicate(snapshot)` holds, checking every animation frame.
export async function until(page, what, predicate, timeoutMs = 30000) {
  const started = Date.now();
  let last = null;
  for (;;) {
    last = await snapshot(page);
    if (predicate(last)) return last;
    if (Date.now() - started > timeoutMs) {
      throw new Error(`timed out waiting for ${what}; last state: scene ${last.scene}, ` +
        `mode ${last.state && last.state.GameMode}, level ${last.state && last.state.NowLevel}`);
    }
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));
  }
}

// Waits for `count` more frames of the game.
export async function frames(page, count = 1) {
  const start = await page.evaluate(() => FireLane.frames);
  await page.waitForFunction((n) => FireLane.frames >= n, { polling: 'raf' }, start + count);
}

export async function started(page) {
  await page.waitForFunction(() => window.FireLane && FireLane.firstFrameMs !== null, { timeout: 60000 });
}

// A point of the game's screen (design pixels, origin bottom left) in page pixels: the game keeps
// its 9:16 frame centred in the canvas.
async function toPage(page, p) {
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  const scale = Math.min(box.width / DESIGN_WIDTH, box.height / DESIGN_HEIGHT);
  const left = box.x + (box.width - DESIGN_WIDTH * scale) / 2;
  const top = box.y + (box.height - DESIGN_HEIGHT * scale) / 2;
  return { x: left + p.x * scale, y: top + (DESIGN_HEIGHT - p.y) * scale };
}

// "ui NAME", "press TARGET" or "world X Y" (as the page's screenPoint answers it), in page pixels.
export async function locate(page, query) {
  const p = await page.evaluate((q) => FireLane.screenPoint(q), query);
  if (p.error) throw new Error(`cannot find ${query}: ${p.error}`);
  return toPage(page, p);
}

// The whole game frame in page pixels.
export async function gameFrame(page) {
  const a = await toPage(page, { x: 0, y: DESIGN_HEIGHT });
  const b = await toPage(page, { x: DESIGN_WIDTH, y: 0 });
  return { left: a.x, top: a.y, right: b.x, bottom: b.y };
}

// One finger through the DevTools protocol: Input.dispatchTouchEvent, as a touch screen sends them.
export class Finger {
  constructor(page, client) {
    this.page = page;
    this.client = client;
  }

  async send(type, point) {
    const touchPoints = point ? [{ x: point.x, y: point.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }] : [];
    await this.client.send('Input.dispatchTouchEvent', { type, touchPoints });
  }

  async down(p) { await this.send('touchStart', p); await frames(this.page); }
  async move(p) { await this.send('touchMove', p); await frames(this.page); }
  async up() { await this.send('touchEnd', null); await frames(this.page); }

  // A quick tap: the lift follows the touch at once (the game sees them in consecutive frames), as
  // a finger's tap is shorter than the game's long press, whatever the machine's load.
  async tap(p) {
    await this.send('touchStart', p);
    await this.send('touchEnd', null);
    await frames(this.page, 2);
  }

  // Presses at `from`, then moves to `to` in `steps` frames and lifts there.
  async drag(from, to, steps = 6) {
    await this.down(from);
    for (let i = 1; i <= steps; ++i) {
      const t = i / steps;
      await this.move({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t });
    }
    await this.up();
  }

  // Holds at `at` for `seconds` of game time, then slides `by` (page pixels) and lifts.
  async holdAndSwipe(at, seconds, by) {
    await this.down(at);
    const t0 = (await snapshot(this.page)).time;
    await until(this.page, 'the hold', (s) => s.time >= t0 + seconds, 10000);
    for (let i = 1; i <= 4; ++i) {
      await this.move({ x: at.x + by.x * i / 4, y: at.y + by.y * i / 4 });
    }
    await this.up();
  }
}

// Distinct colours of a PNG screenshot, counted by the browser itself on a blank page.
export async function colourCount(browser, png) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      const seen = new Set();
      for (let i = 0; i < d.length; i += 4) seen.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      return seen.size;
    }, Buffer.from(png).toString('base64'));
  } finally {
    await page.close();
  }
}

// Makes a save with the desktop game (`firelane sim --data-dir` running `script`) and puts its files
// into the site's browser storage as the page keeps them, from another page of the same site while
// the game is not running. The next visit of the game starts from that save.
export async function seedSave(page, siteUrl, desktopBinary, script) {
  const dataDir = mkdtempSync(join(tmpdir(), 'firelane-web-seed-'));
  const files = {};
  try {
    execFileSync(desktopBinary, ['sim', '--data-dir', dataDir, script],
      { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, stdio: 'pipe' });
    for (const name of readdirSync(dataDir)) {
      if (statSync(join(dataDir, name)).isFile()) files[name] = [...readFileSync(join(dataDir, name))];
    }
  } finally {
    rmSync(dataDir, { recursive: true, force: true });
  }
  await page.goto(new URL('manifest.webmanifest', siteUrl).href);
  await page.evaluate(async (entries) => {
    const db = await new Promise((res, rej) => {
      const r = indexedDB.open('firelane', 1);
      r.onupgradeneeded = () => r.result.createObjectStore('files');
      r.onsuccess = () => res(r.result);
      r.onerror = () => rej(r.error);
    });
    await new Promise((res, rej) => {
      const tx = db.transaction('files', 'readwrite');
      tx.objectStore('files').clear();
      for (const [name, bytes] of Object.entries(entries)) {
        tx.objectStore('files').put({ contents: new Uint8Array(bytes) }, name);
      }
      tx.oncomplete = res;
      tx.onerror = () => rej(tx.error);
    });
    db.close();
  }, files);
}
