// Runs bench/web_frames natively and in Debian's headless chromium, one after the other in
// one run, and prints both figures with the browser's share of native. Natively the raster
// kernels run 256 bits wide where the processor has AVX2, as the game does; the 128-bit
// kernels of every x86-64 processor (SALON_RASTER=baseline) are the browser's own width, and
// are timed too.
// Usage: node bench/web_vs_native.mjs NATIVE_PROGRAM ASSET_DIR
import {execFileSync} from 'node:child_process';

import {withBrowser} from '../tests/web/harness.mjs';

const [native, assets] = process.argv.slice(2);
const figures = (lines) => Object.fromEntries(
    lines.map((l) => l.match(/^(\w+_ms)=([0-9.]+)$/)).filter(Boolean).map((m) => [m[1], Number(m[2])]));

const runNative = (env) => execFileSync(native, ['--assets', assets], {encoding: 'utf8', env: {...process.env, ...env}}).trim().split('\n');
const nativeOut = runNative({});
const baselineOut = runNative({SALON_RASTER: 'baseline'});
let webOut = [];
await withBrowser(async (context, base) => {
  const page = await context.newPage();
  await page.goto(`${base}bench/web_frames.html`);
  await page.waitForFunction(() => window.benchDone, null, {timeout: 600000, polling: 500});
  webOut = await page.evaluate(() => benchLines);
});
const n = figures(nativeOut), b = figures(baselineOut), w = figures(webOut);
console.log(`native:  ${nativeOut[0]}`);
console.log(`browser: ${webOut[0] || '(no output)'}`);
const cell = (v, width) => String(v ?? '-').padStart(width);
const ratio = (a, c) => (a > 0 && c > 0 ? (a / c).toFixed(2) + 'x' : '-');
console.log('frame               native ms   native 128-bit ms   browser ms   browser/native   browser/128-bit');
for (const [key, name] of [['frame_ms', 'representative'], ['paint_frame_ms', 'level 4 painting']]) {
  console.log(`${name.padEnd(17)} ${cell(n[key], 11)} ${cell(b[key], 19)} ${cell(w[key], 12)} ${cell(ratio(w[key], n[key]), 16)} ${cell(ratio(w[key], b[key]), 17)}`);
}
