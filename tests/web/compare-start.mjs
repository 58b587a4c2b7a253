// Start-up of several built sites side by side (one build before a change, one after), in interleaved
// rounds so that the machine's load falls on all alike: each round is one first visit of every site
// (a new browser context, nothing cached) and, with --desktop, one `firelane play --frames 1` on the GL
// path timed as the benchmark times it. Prints, per site, the first frame after navigation and the
// page's own marks (median and range), and with --desktop the ratio to the desktop start-up per round.
//   xvfb-run -a -s '-screen 0 1080x1920x24' node tests/web/compare-start.mjs [--rounds N]
//     [--desktop BUILD_DIR] SITE_DIR...          (scripts/compare-web-start runs it so)
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { launch } from './browser.mjs';
import { serveSite } from './server.mjs';
import { desktopStart, gameReady, machineLoad, median, pageStart, spread } from './startup.mjs';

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
}
