// Start-up of several built sites side by side (one build before a change, one after), in interleaved
// rounds so that the machine's load falls on all alike: each round is one first visit of every site
// (a new browser context, nothing cached) and, with --desktop, one `firelane play --frames 1` on the GL
// path timed as the benchmark times it. Prints, per site, the first frame after navigation and the
// page's own marks (median and range), and with --desktop the ratio to the desktop start-up per round.
// With --compiled one more traced first visit of each site counts the WebAssembly functions Chromium
// compiled on their first call before the first frame, and their code's bytes, between the page's
// marks (the same in every load of a build, whatever the machine's load).
//   xvfb-run -a -s '-screen 0 1080x1920x24' node tests/web/compare-start.mjs [--rounds N]
//     [--desktop BUILD_DIR] [--compiled] SITE_DIR...          (scripts/compare-web-start runs it so)
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { launch } from './browser.mjs';
import { serveSite } from './server.mjs';
import { desktopStart, gameReady, machineLoad, median, pageStart, spread } from './startup.mjs';

const args = process.argv.slice(2);
let rounds = 9;
let desktopBuild = null;
let compiled = false;
const sites = [];
while (args.length) {
  const arg = args.shift();
  if (arg === '--rounds') rounds = Number(args.shift());
  else if (arg === '--desktop') desktopBuild = resolve(args.shift());
  else if (arg === '--compiled') compiled = true;
  else sites.push(resolve(arg));
}
if (sites.length === 0 || !(rounds >= 1)) {
  console.error('usage: compare-start.mjs [--rounds N] [--desktop BUILD_DIR] [--compiled] SITE_DIR...');
  process.exit(2);
}

// The desktop game on the GL path, timed as the benchmark times it.
const dataDir = mkdtempSync(join(tmpdir(), 'firelane-compare-start-'));
const desktopGame = () => desktopStart(join(desktopBuild, 'firelane'), ['play', '--frames', '1', '--data-dir', dataDir], 'gl');

const servers = [];
for (const site of sites) servers.push(await serveSite(site));
const { browser } = await launch();
// A first visit: navigation start to the first presented frame, and the page's own marks (ms).
async function visit(url) {
  const { ms, marks } = await pageStart(browser, url, gameReady);
  const named = { 'first frame': ms };
  for (const [name, at] of Object.entries(marks)) named[name.replace('firelane:', '')] = at;
  return named;
}

// The size of each function's code in a module, by function index (imported functions first, no code).
function codeSizes(file) {
  const b = readFileSync(file);
  let p = 8;
  const leb = () => { let r = 0, shift = 0, x; do { x = b[p++]; r += (x & 0x7f) * 2 ** shift; shift += 7; } while (x & 0x80); return r; };
  const name = () => { const n = leb(); p += n; };
  const sizes = [];
  while (p < b.length) {
    const id = b[p++];
    const end = leb() + p;
    if (id === 2) { // imports: functions count first
      for (let n = leb(); n > 0; --n) {
        name(); name();
        const kind = b[p++];
        if (kind === 0) { leb(); sizes.push(0); }
        else if (kind === 1) { p++; if (leb() & 1) { leb(); leb(); } else leb(); }
        else if (kind === 2) { if (leb() & 1) { leb(); leb(); } else leb(); }
        else if (kind === 3) p += 2;
        else if (kind === 4) { p++; leb(); }
      }
    } else if (id === 10) {
      for (let n = leb(); n > 0; --n) { const size = leb(); sizes.push(size); p += size; }
    }
    p = end;
  }
  return sizes;
}

// Functions compiled on first call (and their code's bytes) in each stretch between the page's marks.
function compiledBefore(events, sizes) {
  const at = (name) => events.find((e) => e.name === 'firelane:' + name)?.ts;
  const stretches = [['before main', -Infinity, at('main')], ['opening the window', at('main'), at('sdl-open')],
    ['boot', at('sdl-open'), at('booted')], ['first frame', at('booted'), at('first-frame')]];
  const calls = events.filter((e) => e.name === 'wasm.CompileLazy' && e.ph === 'X');
  const out = stretches.map(([name, from, to]) => {
    const these = calls.filter((e) => e.ts >= from && e.ts < to);
    return { name, functions: these.length, bytes: these.reduce((a, e) => a + (sizes[e.args.func_index] || 0), 0),
      ms: these.reduce((a, e) => a + e.dur, 0) / 1000 };
  });
  const all = { name: 'in all', functions: 0, bytes: 0, ms: 0 };
  for (const o of out) { all.functions += o.functions; all.bytes += o.bytes; all.ms += o.ms; }
  return [...out, all];
}

const lazy = [];
const before = machineLoad();
const desktop = [];
const pages = sites.map(() => []);
try {
  // One untimed run of each first (file caches, the desktop's sprite cache, the server's gzip).
  if (desktopBuild) await desktopGame();
  for (const s of servers) await visit(s.url);
  for (let r = 0; r < rounds; ++r) {
    if (desktopBuild) desktop.push(await desktopGame());
    for (let i = 0; i < sites.length; ++i) pages[i].push(await visit(servers[i].url));
  }
  if (compiled) {
    for (let i = 0; i < sites.length; ++i) {
      const { events } = await pageStart(browser, servers[i].url, gameReady, true);
      lazy[i] = compiledBefore(events, codeSizes(join(sites[i], 'firelane.wasm')));
    }
  }
} finally {
  await browser.close();
  for (const s of servers) s.server.close();
  rmSync(dataDir, { recursive: true, force: true });
}

console.log(`${rounds} interleaved rounds; machine load (1, 5, 15 minutes) ${before} before, ${machineLoad()} after`);
if (desktopBuild) console.log(`desktop start-up, GL path (${desktopBuild}): ${spread(desktop)} ms`);
for (let i = 0; i < sites.length; ++i) {
  const first = pages[i].map((m) => m['first frame']);
  console.log(`${sites[i]}: first frame ${spread(first)} ms` +
    (desktopBuild ? `, against the desktop ${spread(first.map((x, r) => x / desktop[r]), 2)}×` : ''));
  const names = Object.keys(pages[i][0]).filter((n) => n !== 'first frame');
  console.log('  marks: ' + names.map((n) => `${n} ${median(pages[i].map((m) => m[n] ?? NaN)).toFixed(0)}`).join(', '));
  if (lazy[i]) {
    console.log('  compiled on first call (functions, KB of code, ms in the traced visit): ' +
      lazy[i].map((o) => `${o.name} ${o.functions}, ${(o.bytes / 1024).toFixed(0)} KB, ${o.ms.toFixed(1)} ms`).join('; '));
  }
}
