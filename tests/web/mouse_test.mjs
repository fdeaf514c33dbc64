// Levels 1 and 4 played in the page with the mouse, as a player plays them: the end-to-end
// scripts' touches become Playwright's mouse presses, moves and releases on the canvas, in
// real time, each after the frames the script gives it (counted from the game's own frames,
// so a slow machine only makes the play slower). Each level must end on its next button.
// Usage: node tests/web/mouse_test.mjs
import fs from 'node:fs';
import path from 'node:path';

import {check, finish, framesReach, pagePoint, repo, screenIs, W, H, withBrowser} from './harness.mjs';

const levels = [
  {script: 'level1.txt', viewNo: 2},
  {script: 'level4.txt', viewNo: 5},
];

// The script as mouse steps: [frames to let pass first, what to do].
function steps(text) {
  const out = [];
  let gap = 0;
  for (const raw of text.split('\n')) {
    const [cmd, ...a] = raw.replace(/#.*/, '').trim().split(/\s+/);
    const n = a.map(Number);
    if (!cmd) continue;
    if (cmd === 'wait') gap += Math.round(60 * n[0]);
    else if (cmd === 'frames') gap += n[0];
    else if (cmd === 'quit') break;
    else if (cmd === 'state') continue;
    else if (cmd === 'tap') {
      out.push([gap, 'down', n[0], n[1]], [1, 'up', n[0], n[1]]);
      gap = 1;
    } else if (['down', 'move', 'up'].includes(cmd)) {
      out.push([gap, cmd, n[0], n[1]]);
      gap = 1;
    } else if (cmd === 'drag') {
      out.push([gap, 'down', n[0], n[1]]);
      for (let i = 1; i <= n[4]; i++)
        out.push([1, 'move', n[0] + (n[2] - n[0]) * i / n[4], n[1] + (n[3] - n[1]) * i / n[4]]);
      out.push([1, 'up', n[2], n[3]]);
      gap = 1;
    } else if (cmd === 'key' && a[0] === 'back') {
      out.push([gap, 'back']);
      gap = 1;
    } else {
      throw new Error(`the mouse cannot play '${raw.trim()}'`);
    }
  }
  return out;
}

await withBrowser(async (context, base) => {
  for (const level of levels) {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    // Without the stand-in advertisements: a card over the game would take a press.
    await page.goto(`${base}?size=${W}x${H}&seed=1&no-ads`);
    let frames = await framesReach(page, 0);
    // The script's time starts with the game; the page's first frames have run already.
    let lateBy = frames;
    for (const [gap, what, x, y] of steps(fs.readFileSync(path.join(repo, 'tests/scenes/scripts', level.script), 'utf8'))) {
      frames = await framesReach(page, frames + gap - lateBy);
      lateBy = 0;
      if (what === 'back') {
        await page.keyboard.press('Escape');
        continue;
      }
      const p = pagePoint(x, y);
      // The finger's point may lie off the canvas's edge (a drop below the screen): it is
      // held at the edge, as the window's shell does.
      await page.mouse.move(Math.min(Math.max(p.x, 0), W - 1), Math.min(Math.max(p.y, 0), H - 1));
      if (what === 'down') await page.mouse.down();
      if (what === 'up') await page.mouse.up();
    }
    await framesReach(page, frames + 60);
    const state = await page.evaluate(() => Module.salonState());
    check(`${level.script} played with the mouse ends on the next button (ViewNo=${level.viewNo})`,
          state.includes(`ViewNo=${level.viewNo} `), state.slice(0, 60));
    check(`${level.script}: the page raised no error`, errors.length === 0, errors.join('; '));
    await page.close();
  }
});
finish('web mouse');
