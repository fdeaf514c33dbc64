// The game in a browser: Debian's headless chromium, driven by Playwright, against the local
// server. The title screen shows (its main colours are those of the desktop build's picture
// of it), a click on play reaches the level map, the browser's back button and Escape are the
// back key, sharing hands the picture over as a download and the saved picture survives a
// reload, and level 1's script played through the page's automation parameters gives the
// native trace.
// Usage: node tests/web/web_test.mjs NATIVE_BINARY
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import {check, finish, pagePoint, repo, runNative as runNativeWith, screenIs, W, H, withBrowser} from './harness.mjs';

const native = process.argv[2];
const runNative = (args, script) => runNativeWith(native, args, script);
const SEED = 1;

// The RGB pixels of an 8-bit PNG (RGB or RGBA, not interlaced): the two kinds this test meets.
function decodePng(bytes) {
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < bytes.length) {
    const len = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('only 8-bit, not interlaced');
      channels = {2: 3, 6: 4}[data[9]];
      if (!channels) throw new Error('only RGB or RGBA');
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(width * height * 3);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
      line[i] = (line[i] + pred) & 255;
    }
    for (let x = 0; x < width; x++)
      for (let k = 0; k < 3; k++) out[(y * width + x) * 3 + k] = line[x * channels + k];
    prev = line;
  }
  return {width, height, rgb: out};
}

// The share of the picture each colour takes, colours reduced to 4 levels a channel.
function colourShares(png) {
  const bins = new Map(), n = png.width * png.height;
  for (let i = 0; i < n; i++) {
    const key = (png.rgb[i * 3] >> 6) * 16 + (png.rgb[i * 3 + 1] >> 6) * 4 + (png.rgb[i * 3 + 2] >> 6);
    bins.set(key, (bins.get(key) || 0) + 1 / n);
  }
  return bins;
}

function compareMainColours(web, desktop) {
  const a = colourShares(web), b = colourShares(desktop);
  let distance = 0;
  for (const k of new Set([...a.keys(), ...b.keys()])) distance += Math.abs((a.get(k) || 0) - (b.get(k) || 0));
  const top = (m, n) => [...m.entries()].sort((x, y) => y[1] - x[1]).slice(0, n).map((e) => e[0]);
  const missing = top(b, 5).filter((k) => !top(a, 10).includes(k));
  return {distance, missing};
}

const pageErrors = [];
await withBrowser(async (context, base) => {
  const page = context.pages()[0] || await context.newPage();
  page.on('pageerror', (e) => pageErrors.push(e.message));

  // --- the title screen, then the level map ------------------------------------------------
  await page.goto(`${base}?size=${W}x${H}`);
  const onTitle = await screenIs(page, 'MainScreen', 60000);
  check('the title screen shows', onTitle);
  // The buttons have slid in 0.75 s after the title opened, 2.5 s after the splash.
  await page.waitForTimeout(3000);
  const shot = await page.locator('#canvas').screenshot();
  const {dir: shotDir} = runNative([], (dir) => `wait 5.6\nshot ${dir}/title.png\n`);
  const desktop = decodePng(fs.readFileSync(path.join(shotDir, 'title.png')));
  fs.rmSync(shotDir, {recursive: true, force: true});
  const colours = compareMainColours(decodePng(shot), desktop);
  check('the title screen has the desktop picture\'s main colours',
        colours.distance < 0.3 && colours.missing.length === 0,
        `histogram distance ${colours.distance.toFixed(3)}, main colours missing: ${colours.missing}`);

  // Sharing writes "Superstar.png" into the writable folder and hands it over as a download.
  const share = pagePoint(264, 118);
  const [download] = await Promise.all([
    page.waitForEvent('download', {timeout: 15000}).catch(() => null),
    page.mouse.click(share.x, share.y),
  ]);
  check('sharing the title picture offers "Superstar.png" as a download',
        download && download.suggestedFilename() === 'Superstar.png',
        download ? download.suggestedFilename() : 'no download');
  await page.waitForFunction(() => (Module.salonPersisted | 0) > 0, null, {timeout: 15000}).catch(() => {});

  const play = pagePoint(384, 285);
  await page.mouse.click(play.x, play.y);
  check('a click on play reaches the level map', await screenIs(page, 'LevelScreen', 20000));
  const heard = await page.evaluate(() => Object.keys(Module.salonAudio.buffers));
  check('the sounds are decoded by Web Audio', heard.some((f) => f.endsWith('.mp3')), `${heard}`);

  // The map's back key leads home: the browser's back button is that key. The map listens
  // for keys from 2 s after it opens.
  await page.waitForTimeout(2500);
  await page.goBack();
  check('the browser\'s back button is the back key (map to title)', await screenIs(page, 'MainScreen', 20000));

  // --- the writable folder survives a reload ----------------------------------------------
  await page.reload();
  await screenIs(page, 'MainScreen', 60000);
  const kept = await page.evaluate(() => FS.analyzePath('/salon/Superstar.png').exists);
  check('"Superstar.png" is still in the writable folder after a reload', kept);

  // Escape is the back key too.
  await page.waitForTimeout(3000);
  await page.mouse.click(play.x, play.y);
  await screenIs(page, 'LevelScreen', 20000);
  await page.waitForTimeout(2500);
  await page.keyboard.press('Escape');
  check('Escape is the back key (map to title)', await screenIs(page, 'MainScreen', 20000));

  // --- level 1 through the automation parameters, against the native trace ---------------
  await page.goto(`${base}?headless&seed=${SEED}&size=${W}x${H}&script=scripts/level1.txt`);
  await page.waitForFunction(() => window.Module && Module.salonDone, null, {timeout: 300000});
  const webTrace = await page.evaluate(() => Module.salonTrace);
  const script = fs.readFileSync(path.join(repo, 'tests/scenes/scripts/level1.txt'), 'utf8');
  const nat = runNative(['--seed', String(SEED)], script);
  // The writable folder is named in one log line; each run has its own.
  const same = (lines, dir) => lines.map((l) => l.split(dir).join('<writable>'));
  const a = same(webTrace, '/tmp/salon-run'), b = same(nat.out.trimEnd().split('\n'), nat.dir);
  fs.rmSync(nat.dir, {recursive: true, force: true});
  const firstDiff = a.findIndex((l, i) => l !== b[i]);
  check('level 1 played in the page ends on the next button (ViewNo=2)', a.some((l) => l.startsWith('t=') && l.includes('state ViewNo=2')));
  check('level 1 played in the page gives the native trace, line for line',
        a.length === b.length && firstDiff === -1,
        `${a.length} lines against ${b.length}; first difference at line ${firstDiff + 1}:\n  web:    ${a[firstDiff]}\n  native: ${b[firstDiff]}`);
  check('the page raised no error', pageErrors.length === 0, pageErrors.join('; '));
});
finish('web');
