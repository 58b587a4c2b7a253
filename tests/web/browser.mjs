// Starts the Chromium found on PATH (or in CHROMIUM) headless through puppeteer-core; nothing is
// ever downloaded. Its profile is a fresh empty folder per start unless one is given (reloads keep it).
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no Chromium on PATH: install Debian\'s chromium or set CHROMIUM');
}

export async function launch({ profile } = {}) {
  const userDataDir = profile || mkdtempSync(join(tmpdir(), 'firelane-chromium-'));
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--autoplay-policy=user-gesture-required',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    `--user-data-dir=${userDataDir}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox'); // Chromium refuses to start as root without it
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args,
    defaultViewport: null });
  return { browser, userDataDir };
}
