// The README's picture of the page: a game in progress in headless
// Chromium, written to docs/screenshots/browser.png (or PATH).
//   node tests/web/screenshot.mjs [--site DIR] [PATH]
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';
import { closeSession, withPage } from './harness.mjs';

const usage = `usage: node tests/web/screenshot.mjs [--site DIR] [PATH]
  Plays a few moves on the page that tools/web-build.sh wrote (build/web, or
  DIR) and saves the browser's view as PATH (docs/screenshots/browser.png).
  Needs puppeteer-core: npm ci in tests/web (or QUARN_WEB_NODE_MODULES).`;

const here = fileURLToPath(new URL('.', import.meta.url));
let site = join(here, '../../build/web');
let out = join(here, '../../docs/screenshots/browser.png');
const args = process.argv.slice(2);
for (let i = 0; i < args.length; ++i) {
  if (args[i] === '-h' || args[i] === '--help') {
    console.log(usage);
    process.exit(0);
  } else if (args[i] === '--site' && i + 1 < args.length) {
    site = args[++i];
  } else if (args[i].startsWith('-')) {
    console.error(`screenshot: unknown argument '${args[i]}'\n${usage}`);
    process.exit(2);
  } else {
    out = args[i];
  }
}

process.env.QUARN_WEB_SITE = site;
await withPage(async ({ page }) => {
  await page.setViewport({ width: 1000, height: 760 });
  // Held on the page's own clock, which the tests' script moves.
  const advance = (ms) => page.evaluate((t) => window.quarn.advance(t), ms);
  const tap = async (key, ms = 30) => {
    await page.keyboard.down(key);
    await advance(ms);
    await page.keyboard.up(key);
    await advance(30);
  };
  for (const key of ['ArrowLeft', 'ArrowLeft', 'ArrowUp', 'Enter']) await tap(key);
  // A flag on a mine that the numbers show, the closed cell nearest the
  // cursor that has one.
  const s = await page.evaluate(() => window.quarn.state());
  const [x, y] = s.cursor;
  let best = null;
  for (const m of s.mine_at) {
    const mx = m % s.cols, my = Math.floor(m / s.cols), d = Math.abs(mx - x) + Math.abs(my - y);
    if (!best || d < best.d) best = { mx, my, d };
  }
  if (best) {
    for (let i = x; i !== best.mx; i += best.mx > x ? 1 : -1)
      await tap(best.mx > x ? 'ArrowRight' : 'ArrowLeft');
    for (let i = y; i !== best.my; i += best.my > y ? 1 : -1)
      await tap(best.my > y ? 'ArrowDown' : 'ArrowUp');
    await tap('Enter', 700);
  }
  await advance(400);
  await page.screenshot({ path: out });
  console.log(out);
}, '?screen=small&lang=en');
await closeSession();
