// The page's size and speed in headless Chromium, next to quarn-bench on
// the PC. Not a test: it prints figures (see docs/performance.md), each
// saying what it times.
//   node tests/web/bench.mjs [--site DIR] [--runs N] [--quarn-bench PATH]
import { readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { closeSession, launch, run, serve, withPage } from './harness.mjs';

const usage = `usage: node tests/web/bench.mjs [--site DIR] [--runs N] [--quarn-bench PATH]
  Measures the page that tools/web-build.sh wrote (build/web, or DIR) in
  headless Chromium: the bytes a player loads, the time to the first game
  on the canvas on a network emulated at 10 and 1.6 Mbit/s (40 ms latency);
  quarn-bench's cursor step and full repaint at 600x800 in the page; and
  the page's own cursor step through its key handlers, with and without
  its changes put on the canvas, and the whole panel put on the canvas, at
  600x800 and 1072x1448 (medians of N runs, default 9). With --quarn-bench,
  that quarn-bench's two figures on the PC beside the page's, and their
  ratios.
  Needs puppeteer-core: npm ci in tests/web (or QUARN_WEB_NODE_MODULES).`;

function parse(argv) {
  const here = fileURLToPath(new URL('.', import.meta.url));
  const o = { site: join(here, '../../build/web'), runs: 9, quarnBench: null };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '-h' || a === '--help') return null;
    else if (a === '--site') o.site = value();
    else if (a === '--quarn-bench') o.quarnBench = value();
    else if (a === '--runs') {
      o.runs = Number(value());
      if (!Number.isInteger(o.runs) || o.runs < 1 || o.runs > 1000)
        throw new Error('--runs takes a whole number from 1 to 1000');
    } else throw new Error(`unknown argument '${a}'`);
  }
  return o;
}

let opts;
try {
  opts = parse(process.argv.slice(2));
} catch (e) {
  console.error(`bench: ${e.message}\n${usage}`);
  process.exit(2);
}
if (!opts) {
  console.log(usage);
  process.exit(0);
}

const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function sizes(site) {
  const size = (f) => statSync(join(site, f)).size;
  const modules = readdirSync(join(site, 'page')).filter((f) => f.endsWith('.js')).map((f) => join('page', f));
  const page = ['index.html', ...modules, 'quarn.js', 'quarn.wasm'];
  const sim = ['quarn-sim.js', 'quarn-sim.wasm'];
  const fonts = readdirSync(join(site, 'fonts')).map((f) => join('fonts', f));
  const total = (fs) => fs.reduce((n, f) => n + size(f), 0);
  return { page: total(page), each: page.map((f) => [f, size(f)]), sim: total(sim),
           fonts: total(fonts) };
}

// A player's first visit on an emulated network: the bytes the server sent
// (fonts and what the service worker keeps included) and the time from the
// start of the navigation to the first game on the canvas.
async function firstVisit(site, mbits, runs) {
  const server = await serve(site, { hooks: false });
  const { browser, close } = await launch();
  const times = [];
  let bytes = 0;
  try {
    for (let r = 0; r < runs; ++r) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: 40, downloadThroughput: (mbits * 1e6) / 8,
        uploadThroughput: (mbits * 1e6) / 8,
      });
      server.sent.clear();
      await page.goto(server.url, { waitUntil: 'load' });
      await page.waitForFunction(() => document.getElementById('panel').dataset.state === 'playing',
                                 { timeout: 60000 });
      times.push(await page.evaluate(() => performance.getEntriesByName('quarn-first-game')[0].startTime));
      await page.evaluate(() => navigator.serviceWorker.ready);
      // What the worker keeps comes after the game; its bytes count too.
      await page.evaluate(async () => {
        for (let i = 0; i < 500 && (await caches.keys()).length === 0; ++i)
          await new Promise((ok) => setTimeout(ok, 20));
      });
      bytes = [...server.sent.values()].reduce((n, b) => n + b, 0);
      await context.close();
    }
  } finally {
    await close();
    await server.close();
  }
  return { ms: median(times), bytes };
}

// Time per call of fn(n) in the page, in microseconds, median of runs.
async function timeIn(page, what, n, runs) {
  const per = [];
  for (let r = 0; r < runs; ++r) {
    per.push(await page.evaluate((w, k) => {
      const b = window.quarn.bench;
      const t0 = performance.now();
      if (w === 'cursor') b.cursorSteps(k);
      else if (w === 'redraw') b.redrawAll(k);
      else if (w === 'paint') for (let i = 0; i < k; ++i) b.paint();
      else if (w === 'keys' || w === 'keys+paint') {
        // Through the page's own key handlers, as a keyboard delivers them;
        // with what changed put on the canvas after each.
        for (let i = 0; i < k; ++i) {
          const code = i & 1 ? 'ArrowLeft' : 'ArrowRight';
          dispatchEvent(new KeyboardEvent('keydown', { code, key: code }));
          dispatchEvent(new KeyboardEvent('keyup', { code, key: code }));
          if (w === 'keys+paint') window.quarn.frame();
        }
      }
      return ((performance.now() - t0) * 1000) / k;
    }, what, n));
  }
  return median(per);
}

async function pcFigures(bin) {
  const r = await run(bin, ['--benchmark_filter=^(cursor_step/600x800|redraw_all/Intermediate/600x800)$',
                            '--benchmark_format=json', '--benchmark_repetitions=9',
                            '--benchmark_report_aggregates_only=true']);
  if (r.status !== 0) throw new Error(`quarn-bench: ${r.stderr}`);
  const out = {};
  for (const b of JSON.parse(r.stdout).benchmarks) {
    if (b.aggregate_name !== 'median') continue;
    const us = b.real_time * ({ ns: 1e-3, us: 1, ms: 1e3 }[b.time_unit] ?? 1);
    out[b.run_name.startsWith('cursor') ? 'cursor' : 'redraw'] = us;
  }
  return out;
}

const s = sizes(opts.site);
console.log(`page without fonts: ${kib(s.page)} (${s.each.map(([f, n]) => `${f} ${kib(n)}`).join(', ')}); ` +
            `fonts: ${kib(s.fonts)}; the tests' runner, never loaded by a player: ${kib(s.sim)}`);
for (const mbits of [10, 1.6]) {
  const v = await firstVisit(opts.site, mbits, Math.min(opts.runs, 5));
  console.log(`first visit at ${mbits} Mbit/s: ${kib(v.bytes)} loaded (at most 300 KiB: ` +
              `${v.bytes <= 300 * 1024 ? 'yes' : 'NO'}), first game on the canvas after ` +
              `${v.ms.toFixed(0)} ms (median)`);
}

process.env.QUARN_WEB_SITE = opts.site;
const web = {};
await withPage(async ({ page }) => {
  await page.evaluate(() => window.quarn.bench.setup(1, 600, 800));
  // Warm up, then measure.
  await timeIn(page, 'cursor', 200, 1);
  web.cursor = await timeIn(page, 'cursor', 2000, opts.runs);
  web.keys = await timeIn(page, 'keys', 500, opts.runs);
  web.redraw = await timeIn(page, 'redraw', 100, opts.runs);
  web.paint = await timeIn(page, 'paint', 100, opts.runs);
  web.keyPaint = await timeIn(page, 'keys+paint', 500, opts.runs);
  web.agent = await page.browser().version();
}, '?screen=small&lang=en');
await withPage(async ({ page }) => {
  await timeIn(page, 'keys+paint', 100, 1);
  web.keyPaintHd = await timeIn(page, 'keys+paint', 500, opts.runs);
  web.paintHd = await timeIn(page, 'paint', 100, opts.runs);
}, '?screen=hd&lang=en');
await closeSession();

const pc = opts.quarnBench ? await pcFigures(opts.quarnBench) : {};
const us = (v) => (v === undefined ? '-' : v >= 1000 ? `${(v / 1000).toFixed(2)} ms` : `${v.toFixed(1)} µs`);
const ratio = (a, b) => (a === undefined || b === undefined ? '-' : (a / b).toFixed(2));
console.log(`${web.agent}; medians of ${opts.runs} runs, all figures of this one run`);
console.log('the game alone, Intermediate at 600x800, first cell opened (the tests\' program, ' +
            'nothing put on the canvas; quarn-bench\'s cursor_step and redraw_all):');
console.log(`  cursor step (key press and release through the event handler): page ${us(web.cursor)}, ` +
            `PC ${us(pc.cursor)}, page / PC ${ratio(web.cursor, pc.cursor)}`);
console.log(`  full repaint (redraw_all): page ${us(web.redraw)}, PC ${us(pc.redraw)}, ` +
            `page / PC ${ratio(web.redraw, pc.redraw)}`);
console.log('the page with its own game (Beginner, as a first visit starts it):');
console.log(`  cursor step through the page's key handlers, nothing put on the canvas: ${us(web.keys)} at 600x800`);
console.log(`  the same, its changes put on the canvas after each: ${us(web.keyPaint)} at 600x800, ` +
            `${us(web.keyPaintHd)} at 1072x1448`);
console.log(`  the whole panel put on the canvas: ${us(web.paint)} at 600x800, ${us(web.paintHd)} at ` +
            `1072x1448; at 600x800, ${ratio(web.paint, web.redraw)} of the full repaint above`);
