// The built site in headless Chromium: the page loads from a local server, draws, plays with touch,
// keeps its saves across reloads and fits phone and tablet screens. One browser profile runs through
// the steps in order, as one player would; screenshots of each step go to build-web/shots/.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';

import { launch } from './browser.mjs';
import { Finger, colourCount, frames, gameFrame, locate, seedSave, snapshot, started, until } from './game.mjs';
import { serveSite } from './server.mjs';

const repo = resolve(import.meta.dirname, '../..');
const webBuild = resolve(repo, process.env.WEB_BUILD || 'build-web');
const shots = join(webBuild, 'shots');
const desktop = resolve(repo, process.env.BUILD || 'build', 'firelane');

let server, url, browser, page, client, finger;
const problems = []; // console errors and uncaught exceptions of the page
const warnings = []; // the page's console warnings

async function openPage(viewport) {
  page = await browser.newPage();
  await page.setViewport(viewport);
  page.on('console', (m) => {
    // A browser asks any origin for /favicon.ico when it shows something other than the page.
    if (m.type() === 'error' && !/\/favicon\.ico$/.test(m.location().url || '')) {
      problems.push(`${m.text()} (${m.location().url || 'page'})`);
    }
  });
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'warn') warnings.push(m.text()); });
  client = await page.createCDPSession();
  finger = new Finger(page, client);
}

const PHONE = { width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

// The game's clock (local seconds since 1970, System::Now) at the UTC moment `ms`, as the browser on
// this machine reads local time; and the UTC moment at which it reads `seconds`.
const localSeconds = (ms) => Math.floor(ms / 1000) - new Date(ms).getTimezoneOffset() * 60;
const utcMsAt = (seconds) => (seconds + new Date(seconds * 1000).getTimezoneOffset() * 60) * 1000;

// The state of the page's Web Audio context: null while SDL has not made one.
function audioState() {
  return page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : null));
}

// The files the page keeps in IndexedDB, as { path: Uint8Array-like array }, read from the page.
function storedFiles(from = page) {
  return from.evaluate(() => new Promise((resolve, reject) => {
    const r = indexedDB.open('firelane', 1);
    r.onerror = () => reject(r.error);
    r.onsuccess = () => {
      const tx = r.result.transaction('files', 'readonly');
      const keys = tx.objectStore('files').getAllKeys();
      const values = tx.objectStore('files').getAll();
      tx.oncomplete = () => {
        const out = {};
        keys.result.forEach((k, i) => { out[k] = Array.from(values.result[i].contents); });
        r.result.close();
        resolve(out);
      };
    };
  }));
}

// Another tab brought to the front hides the game's page (a real visibilitychange); `back` shows it again.
async function hidePage() {
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden');
  return { other, back: async () => { await other.close(); await page.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'visible'); } };
}

async function shot(name) {
  await page.screenshot({ path: join(shots, name + '.png') });
}

async function reload() {
  await page.reload({ waitUntil: 'load' });
  await started(page);
  await frames(page, 2);
}

// Waits until the level is in play and a tenth of a second of it has passed (a player's hand is no
// faster), so that its tiles have gone through the physics step that places them.
async function levelReady(level) {
  const shown = await until(page, `level ${level} in play`,
    (s) => s.scene === 'GameMain' && s.state.NowLevel === level && s.state.GameMode === 'PLAY' &&
      s.stage && s.stage.StageNum === level && s.stage.name === `Stage${level}` &&
      !(s.ui && s.ui.PnlBg && s.ui.PnlBg.active), 20000);
  return until(page, `level ${level} settled`, (s) => s.time >= shown.time + 0.1, 5000);
}

before(async () => {
  mkdirSync(shots, { recursive: true });
  ({ server, url } = await serveSite(join(webBuild, 'site')));
  ({ browser } = await launch());
  await openPage(PHONE);
});

after(async () => {
  await browser?.close();
  server?.close();
});

test('the page loads from 127.0.0.1 and its first frame draws without a console error', async () => {
  await page.goto(url, { waitUntil: 'load' });
  await started(page);
  await frames(page, 10);
  const png = await page.screenshot({ path: join(shots, 'first_frame.png') });
  const colours = await colourCount(browser, png);
  assert.ok(colours > 200, `the first frame shows ${colours} colours`);
  const s = await snapshot(page);
  assert.equal(s.scene, 'GameMain');
  assert.equal(s.state.NowLevel, 1);
  // The first screen's pictures came with the site (rasterised at build time for this 540 x 960
  // frame): the page's sprite cache holds the shipped ones, and none was written after `main` began
  // (a picture the page rasterises itself is written when it is first drawn).
  const shipped = readdirSync(join(webBuild, 'sprites')).sort();
  const cache = await page.evaluate(() => {
    const main = performance.timeOrigin + performance.getEntriesByName('firelane:main')[0].startTime;
    const names = Module.FS.readdir('/save/sprite-cache').filter((name) => name.endsWith('.rgba'));
    return { names: names.sort(),
      written: names.filter((name) => Module.FS.stat('/save/sprite-cache/' + name).mtime.getTime() > main) };
  });
  assert.ok(shipped.length > 0, 'the site ships pictures');
  assert.deepEqual(cache.names, shipped, 'the sprite cache holds the shipped pictures');
  assert.deepEqual(cache.written, [], 'pictures the page rasterised itself');
  // The page itself: its name, its manifest, no scrolling.
  assert.equal(await page.title(), 'Fire Lane');
  const manifest = await (await fetch(new URL('manifest.webmanifest', url))).json();
  assert.equal(manifest.name, 'Fire Lane');
  const scroll = await page.evaluate(() => [document.documentElement.scrollHeight, window.innerHeight]);
  assert.ok(scroll[0] <= scroll[1], 'the page does not scroll');
  assert.notEqual(await audioState(), 'running', 'no sound before the first touch');
  // A first visit starts before the browser has opened the database it makes: what the boot and the
  // first frame wrote went to it once it was open, so every kept file of the data folder is stored.
  const folder = await page.evaluate(() => {
    const out = [];
    const walk = (dir, prefix) => {
      for (const name of Module.FS.readdir(dir)) {
        if (name === '.' || name === '..' || (prefix === '' && name === 'sprite-cache')) continue;
        const path = dir + '/' + name;
        if (Module.FS.isDir(Module.FS.stat(path).mode)) walk(path, prefix + name + '/');
        else out.push(prefix + name);
      }
    };
    walk('/save', '');
    return out.sort();
  });
  assert.ok(folder.includes('save.db'), `the data folder holds ${folder.join(', ')}`);
  assert.deepEqual(Object.keys(await storedFiles()).sort(), folder, 'the files kept in IndexedDB');
  // The module came compiled from the worker the head started, not from the page's own compile.
  assert.deepEqual(warnings.filter((w) => /compiling the module/.test(w)), []);
  assert.deepEqual(problems, []);
});

test('stage 1 is cleared with touch: drag the piece to its tile, tap Play, the clear screen, NEXT', async () => {
  await levelReady(1);
  await frames(page, 2);
  assert.notEqual(await audioState(), 'running', 'no sound before the first touch');
  await finger.drag(await locate(page, 'ui ImgArrow_0'), await locate(page, 'world 2 3'));
  await frames(page, 2);
  let s = await snapshot(page);
  assert.equal(s.pieces[0].IsUsed, true, 'the dragged piece is on the board');
  // The first touch started the sound: the game's sounds play through a running audio context.
  await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext &&
    Module.SDL2.audioContext.state === 'running', { timeout: 5000 });
  await shot('stage1_piece_placed');
  await finger.tap(await locate(page, 'press BtnPlay'));
  s = await until(page, 'the clear screen', (x) => x.state.GameMode === 'CLEAR', 40000);
  await until(page, 'the clear panel', (x) => x.ui && x.ui.PnlGameClear && x.ui.PnlGameClear.active, 10000);
  await frames(page, 30);
  await shot('stage1_clear');
  const coinsBefore = (await snapshot(page)).store.CoinCount || 0;
  await finger.tap(await locate(page, 'press BtnNextLvScript.PointerUpUI'));
  // The reload comes straight after the frame that saved the next level.
  s = await until(page, 'level 2 saved', (x) => x.store.NowLevel === 2, 5000);
  const saved = s.store;
  assert.ok((saved.CoinCount || 0) >= coinsBefore, 'the stage\'s coins are banked');
  await reload();
  s = await levelReady(2);
  assert.equal(s.store.NowLevel, 2, 'the level survives a reload one frame after it was saved');
  assert.equal(s.store.CoinCount, saved.CoinCount, 'the coins survive the reload');
  await shot('level2_after_reload');
  assert.deepEqual(problems, []);
});

test('a reload in the middle of a level keeps what was saved', async () => {
  let s = await levelReady(2);
  const saved = s.store;
  await finger.drag(await locate(page, 'ui ImgArrow_1'), await locate(page, 'world 4 4'));
  await frames(page, 2);
  assert.equal((await snapshot(page)).pieces[1].IsUsed, true);
  await reload();
  s = await levelReady(2);
  for (const key of ['NowLevel', 'StageNum', 'CoinCount', 'StarCount', 'GameProgress', 'SelectObj']) {
    assert.equal(s.store[key], saved[key], `${key} is as it was saved`);
  }
  assert.equal(s.pieces[1].IsUsed, false, 'a piece placed but not played is not kept');
  assert.deepEqual(problems, []);
});

// Hiding the page is the app leaving the foreground: the game pauses (it schedules its reminders and
// notes the time, as on leaving on the desktop), what that wrote is in IndexedDB at once, and no game
// time passes until the page is shown again, when the game resumes and withdraws the reminders.
test('hiding the page pauses the game and keeps its store; showing it resumes', async () => {
  let s = await levelReady(2);
  assert.equal(s.notifications.pending.length, 0, 'no reminder while playing');
  const hidden = await hidePage();
  s = await snapshot(page);
  assert.equal(s.notifications.pending.length, 4, 'the four reminders are scheduled on leaving');
  assert.ok(Math.abs(s.store.NowTime - localSeconds(Date.now())) < 60, 'the time of leaving is saved');
  const time = s.time;
  // Everything the pause wrote is in the browser's storage already.
  const kept = await storedFiles();
  const now = await page.evaluate(() => ({
    save: Array.from(Module.FS.readFile('/save/save.db')),
    notifications: Module.FS.readFile('/save/notifications.json', { encoding: 'utf8' }),
  }));
  assert.deepEqual(kept['save.db'], now.save, 'the save file as the pause left it is stored');
  assert.equal(Buffer.from(kept['notifications.json']).toString('utf8'), now.notifications,
    'the reminders are stored');
  await new Promise((r) => setTimeout(r, 300));
  assert.equal((await snapshot(page)).time, time, 'no game time passes while hidden');
  await hidden.back();
  s = await until(page, 'the resume', (x) => x.time > time && x.notifications.pending.length === 0, 5000);
  assert.equal(s.state.GameMode, 'PLAY');
  await frames(page, 5);
  assert.ok((await snapshot(page)).time > s.time, 'the game runs again');
  assert.deepEqual(problems, []);
});

// The reminders of a page closed while hidden stay in the schedule; the next visit, a day and a half
// later, handles them as the desktop game does with the same save at the same clock (the due one is
// shown at the first frame, then the game's start withdraws them all, as it does on coming back).
test('reminders scheduled while playing are kept and met on the next visit as on the desktop', async (t) => {
  try {
    statSync(desktop);
  } catch {
    t.skip(`the desktop build (${desktop}) is needed for the comparison`);
    return;
  }
  await levelReady(2);
  await hidePage();
  const left = await snapshot(page);
  assert.equal(left.notifications.pending.length, 4);
  const due = left.notifications.pending[0].fireTime; // the one-day reminder
  await page.close(); // closed while hidden: pagehide
  // The files as the closed page left them, for the desktop game.
  const helper = await browser.newPage();
  await helper.goto(new URL('manifest.webmanifest', url).href);
  const files = await storedFiles(helper);
  await helper.close();
  assert.equal(JSON.parse(Buffer.from(files['notifications.json']).toString('utf8')).pending.length, 4,
    'the schedule survives the closed page');
  const nextVisit = due + 6 * 3600; // 30 hours after leaving
  const dir = mkdtempSync(join(tmpdir(), 'firelane-web-reminders-'));
  let desktopState;
  try {
    const data = join(dir, 'data');
    mkdirSync(data);
    for (const [name, bytes] of Object.entries(files)) {
      if (!name.includes('/')) writeFileSync(join(data, name), Buffer.from(bytes));
    }
    writeFileSync(join(dir, 'visit.sim'), `clock ${nextVisit}\nboot\ndump\n`);
    const out = execFileSync(desktop, ['sim', '--data-dir', data, join(dir, 'visit.sim')],
      { env: { ...process.env, SDL_AUDIODRIVER: 'dummy' }, encoding: 'utf8' });
    desktopState = JSON.parse(out.trim().split('\n').at(-1));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  await openPage(PHONE);
  const offset = utcMsAt(nextVisit) - Date.now();
  await page.evaluateOnNewDocument((ms) => {
    const RealDate = Date;
    class Later extends RealDate {
      constructor(...args) { super(...(args.length ? args : [RealDate.now() + ms])); }
      static now() { return RealDate.now() + ms; }
    }
    window.Date = Later;
  }, offset);
  await page.goto(url, { waitUntil: 'load' });
  await started(page);
  const s = await levelReady(2);
  assert.deepEqual(s.notifications, desktopState.notifications, 'the schedule as the desktop leaves it');
  assert.deepEqual(s.notifications.pending, [], 'the reminders are withdrawn once the game is back');
  assert.ok(Math.abs(s.store.NowTime - desktopState.store.NowTime) < 120, 'the visit is saved at the page\'s clock');
  assert.equal(s.store.NowLevel, desktopState.store.NowLevel);
  await page.close();
  await openPage(PHONE); // the real clock again
  await page.goto(url, { waitUntil: 'load' });
  await started(page);
  assert.deepEqual(problems, []);
});

// The game's links go through System::OpenURI to the opener SDL installs: the browser opens a new tab
// and the game's page stays.
test('opening a URI opens a new tab', async () => {
  await levelReady(2);
  await finger.tap(await locate(page, 'world 0 0')); // a touch: the page may open windows now
  const address = new URL('manifest.webmanifest', url).href;
  const opened = browser.waitForTarget((target) => target.url() === address, { timeout: 10000 });
  await page.evaluate((u) => FireLane.openUri(u), address);
  const tab = await (await opened).page();
  assert.ok(tab, 'a new tab');
  assert.notEqual(tab, page);
  await tab.close();
  await page.bringToFront();
  const s = await until(page, 'the game in front again', (x) => x.opened_uris.includes(address) &&
    x.state.GameMode === 'PLAY', 5000);
  assert.equal(s.opened_uris.at(-1), address);
  assert.deepEqual(problems, []);
});

test('a swipe stage is cleared with touch taps and holds', async () => {
  // Stages 2 to 4 are skipped with the skip button (the ad controller grants skips at once here).
  for (let level = 2; level < 5; ++level) {
    await levelReady(level);
    await frames(page, 2);
    await finger.tap(await locate(page, 'press BtnSkipScript.PointerUpUI'));
    await until(page, `the skip past level ${level}`, (x) => x.store.NowLevel === level + 1, 10000);
  }
  await levelReady(5);
  await frames(page, 2);
  // Taps cycle a tile's direction; a hold then a slide sets the slid direction.
  const left = await locate(page, 'world 1 5');
  const middle = await locate(page, 'world 4 5');
  await finger.tap(left);
  let s = await until(page, 'an arrow on the tapped tile', (x) => x.stage.pieceTiles[0].IsPieceFlg, 3000);
  await shot('stage5_tapped');
  const frame = await gameFrame(page);
  const slide = 120 * (frame.right - frame.left) / 1080; // 120 design pixels, as a thumb slides
  await finger.holdAndSwipe(left, 0.4, { x: 0, y: -slide });
  await finger.holdAndSwipe(middle, 0.4, { x: -slide, y: 0 });
  s = await until(page, 'the swiped directions', (x) => x.stage.pieceTiles[1].IsPieceFlg, 3000);
  assert.equal(s.stage.pieceTiles[0].Direction, 0, 'the left tile points up');
  assert.equal(s.stage.pieceTiles[1].Direction, 2, 'the middle tile points left');
  await shot('stage5_swiped');
  await finger.tap(await locate(page, 'press BtnPlay'));
  await until(page, 'stage 5 cleared', (x) => x.state.GameMode === 'CLEAR', 40000);
  await frames(page, 30);
  await shot('stage5_clear');
  assert.deepEqual(problems, []);
});

// A save made by the desktop game (a skin owned, coins) is put into the browser's storage as the
// page would keep it; the page then picks the skin with touch, and a reload keeps it.
test('reload keeps the saved level, coins and skin', async (t) => {
  try {
    statSync(desktop);
  } catch {
    t.skip(`the desktop build (${desktop}) is needed to make the seed save`);
    return;
  }
  await seedSave(page, url, desktop, join(repo, 'tests/web/seed.sim'));
  await page.goto(url, { waitUntil: 'load' });
  await started(page);
  let s = await levelReady(3);
  assert.equal(s.store.CoinCount, 120, 'the seeded coins are there');
  await finger.tap(await locate(page, 'press BtnNextCollectionScript.PointerUpUI'));
  await until(page, 'the collection', (x) => x.scene === 'ItemCollection', 10000);
  await frames(page, 5);
  await shot('collection');
  await finger.tap(await locate(page, 'press ImgItemFrame_ItemObj3'));
  s = await until(page, 'the skin picked', (x) => x.store.SelectObj === 'ItemObj3', 5000);
  await reload();
  s = await until(page, 'the start after the reload', (x) => x.scene === 'GameMain' && x.state.GameMode === 'PLAY', 20000);
  assert.equal(s.store.SelectObj, 'ItemObj3', 'the picked skin survives the reload');
  assert.equal(s.store.NowLevel, 3);
  assert.equal(s.store.CoinCount, 120);
  await levelReady(3);
  await frames(page, 5);
  assert.equal((await snapshot(page)).player.bodyMaterial, 'Player3Body', 'the fire engine wears the skin');
  await shot('skin_after_reload');
  assert.deepEqual(problems, []);
});

// The whole 9:16 frame inside the viewport, the canvas at the device's pixel density.
for (const [name, viewport] of [
  ['phone', { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
  ['tablet', { width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
]) {
  test(`a ${name} (${viewport.width} x ${viewport.height}) shows the whole game`, async () => {
    await page.close();
    await openPage(viewport);
    await page.goto(url, { waitUntil: 'load' });
    await started(page);
    await frames(page, 20);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height, dpr: devicePixelRatio };
    });
    assert.equal(canvas.cssWidth, viewport.width);
    assert.equal(canvas.cssHeight, viewport.height);
    assert.equal(canvas.width, Math.floor(viewport.width * viewport.deviceScaleFactor), 'drawn at the pixel ratio');
    const frame = await gameFrame(page);
    assert.ok(frame.left >= -0.5 && frame.top >= -0.5 && frame.right <= viewport.width + 0.5 &&
      frame.bottom <= viewport.height + 0.5, `the game frame ${JSON.stringify(frame)} fits`);
    assert.ok(Math.abs((frame.right - frame.left) / (frame.bottom - frame.top) - 9 / 16) < 0.01, 'kept at 9:16');
    for (const target of ['press BtnPlay', 'ui BtnSkip']) {
      const p = await locate(page, target);
      assert.ok(p.x > 0 && p.y > 0 && p.x < viewport.width && p.y < viewport.height, `${target} is on screen`);
    }
    await shot(`viewport_${name}`);
    assert.deepEqual(problems, []);
  });
}

// Where the browser has no workers, or the worker that compiles the module fails, the page compiles
// the module itself and starts as it does otherwise.
for (const [name, warned, replaceWorker] of [
  ['no workers', false, () => { window.Worker = undefined; }],
  ['a worker that fails', true, () => {
    const RealWorker = window.Worker;
    window.Worker = function () { return new RealWorker(URL.createObjectURL(new Blob(['throw new Error("stopped")']))); };
  }],
  ['a worker that cannot hand the module back', true, () => {
    // The worker's own text, with a postMessage that refuses modules as a browser that cannot send
    // them would.
    const RealBlob = window.Blob;
    const RealWorker = window.Worker;
    let parts = [];
    window.Blob = function (blobParts, options) {
      parts = blobParts;
      return new RealBlob(blobParts, options);
    };
    window.Worker = function () {
      const refuse = 'const send = postMessage; postMessage = (m) => { if (m instanceof WebAssembly.Module) ' +
        'throw new DOMException("refused", "DataCloneError"); send(m); };\n';
      return new RealWorker(URL.createObjectURL(new RealBlob([refuse, ...parts], { type: 'text/javascript' })));
    };
  }],
]) {
  test(`with ${name} the page compiles its module itself and starts`, async () => {
    await page.close();
    await openPage(PHONE);
    await page.evaluateOnNewDocument(replaceWorker);
    warnings.length = 0;
    await page.goto(url, { waitUntil: 'load' });
    await started(page);
    await frames(page, 5);
    assert.equal((await snapshot(page)).scene, 'GameMain');
    assert.equal(warnings.some((w) => /compiling the module on the page/.test(w)), warned, warnings.join('; '));
    assert.deepEqual(problems, []);
  });
}
