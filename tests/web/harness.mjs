// What the browser tests share: the local server and Debian's headless chromium (a fresh
// profile each run), the page's geometry at 540 x 960, the game's own answers through the
// page, the native build's headless runs, and the ok / not ok lines with their summary.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

import {serve} from '../../scripts/serve-web.mjs';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const W = 540, H = 960;
// The design area is 768 x 1024 fitted by width: at 540 x 960 the screen shows iDiffY design
// units more above and below it.
export const iDiffY = (768 * H / W - 1024) / 2;

// A point of a screen's root layer (design units, y up) as a page pixel.
export function pagePoint(x, y) {
  return {x: x * W / 768, y: H * (1024 + iDiffY - y) / (1024 + 2 * iDiffY)};
}

let failed = 0, passed = 0;
export function check(name, ok, why = '') {
  if (ok) {
    passed++;
    console.log(`ok - ${name}`);
  } else {
    failed++;
    console.log(`not ok - ${name}${why ? ': ' + why : ''}`);
  }
}
export function finish(label) {
  console.log(`${label}: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

// Runs `body(context, base)` with a browser and the server, closing both whatever happens.
export async function withBrowser(body) {
  const server = await serve(0);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'salon-web-profile-'));
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    acceptDownloads: true,
    viewport: {width: W, height: H},
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  try {
    await body(context, base);
  } catch (e) {
    check('the test ran to its end', false, e.stack || String(e));
  } finally {
    await context.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

export async function screenIs(page, name, timeout) {
  try {
    await page.waitForFunction((n) => window.Module && Module.calledRun && Module.salonScreen() === n, name, {timeout});
    return true;
  } catch {
    return false;
  }
}

// The frames the game has run, once it has run at least `n`.
export function framesReach(page, n) {
  return page.evaluate((n) => new Promise((done) => {
    const look = () => (window.Module && Module.calledRun && Module.salonFrames() >= n ? done(Module.salonFrames()) : requestAnimationFrame(look));
    look();
  }), n);
}

// The desktop build headless on a script (text, or a function of the writable folder made
// for the run); returns that folder and the trace.
export function runNative(native, args, script) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'salon-web-native-'));
  const file = path.join(dir, 'script.txt');
  fs.writeFileSync(file, typeof script === 'function' ? script(dir) : script);
  const out = execFileSync(native, ['--headless', '--size', `${W}x${H}`, '--writable', dir, ...args, '--script', file],
                           {encoding: 'utf8', maxBuffer: 64 << 20, env: {...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy'}});
  return {dir, out};
}
