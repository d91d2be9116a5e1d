// What the page's tests and its benchmark share: the page served on a free
// loopback port, Debian's Chromium driven headless by puppeteer-core, and
// 8-bit grey PNGs read and compared.
import { spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { mkdtempSync, readFileSync, rmSync, statSync, existsSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

// puppeteer-core from the folder `npm ci` filled (QUARN_WEB_NODE_MODULES),
// else from beside this file.
export function loadPuppeteer() {
  const modules = process.env.QUARN_WEB_NODE_MODULES;
  const require = createRequire(modules ? join(resolve(modules), 'x.js') : import.meta.url);
  return require('puppeteer-core');
}

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.ttf': 'font/ttf',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.json': 'application/json',
};

// The tests' script (the clock they move, window.quarn), put into the page
// before the page's scripts.
const hooks = readFileSync(fileURLToPath(new URL('./hooks.js', import.meta.url)), 'utf8');

// Serves the files of dir on 127.0.0.1 at a port the system picks; with
// hooks, index.html carries the tests' script. `requests` lists the paths
// asked for, `sent` the bytes sent for each.
export async function serve(dir, { hooks: withHooks = true } = {}) {
  const root = resolve(dir);
  const requests = [];
  const sent = new Map();  // path -> bytes of the files' bodies sent
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    requests.push(path);
    const file = normalize(join(root, path.endsWith('/') ? `${path}index.html` : path));
    if (!file.startsWith(root + sep) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    // Kept by the browser, asked again each time: a reload gets the new
    // build, and an unchanged file costs no second download.
    const modified = statSync(file).mtime.toUTCString();
    if (req.headers['if-modified-since'] === modified) {
      res.writeHead(304).end();
      return;
    }
    let body = readFileSync(file);
    if (withHooks && extname(file) === '.html') {
      body = Buffer.from(body.toString('utf8').replace('<script type="module" src="page/main.js">',
                                                       `<script>${hooks}</script>\n<script type="module" src="page/main.js">`));
    }
    sent.set(path, (sent.get(path) || 0) + body.length);
    res.writeHead(200, {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      'Last-Modified': modified,
    });
    res.end(body);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}/`, requests, sent,
           close: () => new Promise((ok) => { server.closeAllConnections?.(); server.close(ok); }) };
}

// Chromium: QUARN_CHROMIUM, else chromium on the PATH.
export function chromiumPath() {
  if (process.env.QUARN_CHROMIUM) return process.env.QUARN_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = join(dir || '.', name);
      if (existsSync(p)) return p;
    }
  }
  throw new Error('no chromium on the PATH (Debian: chromium), nor QUARN_CHROMIUM');
}

// A headless Chromium with a new empty profile, reaching nothing but the
// page's server.
export async function launch() {
  const puppeteer = loadPuppeteer();
  const profile = mkdtempSync(join(tmpdir(), 'quarn-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`,
  ];
  // Chromium refuses to run as root inside its sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args,
    ignoreDefaultArgs: ['--headless=new'],
    defaultViewport: { width: 900, height: 1000 },
  });
  const close = async () => {
    await browser.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// Opens the page (in a new tab of `where`, a browser or context, or in the
// page given) and waits for the game to have started; console errors and
// page errors are collected in `problems`.
export async function openPage(where, url, problems = []) {
  const page = typeof where.goto === 'function' ? where : await where.newPage();
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.quarn !== undefined, { timeout: 30000 });
  await page.evaluate(() => window.quarn.ready);
  return page;
}

// 8-bit grey PNGs as the stand-in writes them: { width, height, grey },
// read by the scripts' and tests' one reader, tools/grey_png.py.
const GREY_PNG = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'tools', 'grey_png.py');
export function readGreyPng(bytes) {
  const r = spawnSync('python3', [GREY_PNG, '-'], { input: bytes, maxBuffer: 1 << 30 });
  if (r.error) throw r.error;
  if (r.status !== 0) throw new Error(r.stderr.toString().trim());
  const end = r.stdout.indexOf(10);
  const [width, height] = r.stdout.toString('latin1', 0, end).split(' ').map(Number);
  return { width, height, grey: r.stdout.subarray(end + 1) };
}

// Where two PNGs' pictures differ (firstDifference), null when they are the
// same; the same bytes are the same picture, read no further.
export function pngDifference(a, b) {
  return Buffer.compare(a, b) === 0 ? null : firstDifference(readGreyPng(a), readGreyPng(b));
}

// Runs a program to its end: { status, stdout, stderr }.
export function run(cmd, args, options = {}) {
  return new Promise((ok, fail) => {
    const child = spawn(cmd, args, { stdio: ['pipe', 'pipe', 'pipe'], ...options });
    let stdout = '', stderr = '';
    child.stdout.on('data', (d) => (stdout += d));
    child.stderr.on('data', (d) => (stderr += d));
    child.on('error', fail);
    child.on('close', (status) => ok({ status, stdout, stderr }));
    // A program may end without reading what it was given.
    child.stdin.on('error', () => {});
    child.stdin.end(options.input || '');
  });
}

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

export function site() {
  const dir = process.env.QUARN_WEB_SITE;
  if (!dir || !existsSync(join(dir, 'index.html')))
    throw new Error(`no page in QUARN_WEB_SITE '${dir}' (tools/web-build.sh writes build/web)`);
  return dir;
}

// One Chromium and one server for all the tests of a file, started on
// first use and closed when the file's tests end (a script that is no test
// file calls closeSession).
let shared = null;
export async function session() {
  if (!shared) {
    shared = (async () => {
      const server = await serve(site());
      const chromium = await launch();
      return { server, ...chromium };
    })();
    if (process.env.NODE_TEST_CONTEXT) (await import('node:test')).after(closeSession);
  }
  return shared;
}

export async function closeSession() {
  if (!shared) return;
  const s = await shared;
  shared = null;
  await s.close();
  await s.server.close();
}

// The page of this build, in a browser context of its own (its own
// storage), for one test: fn gets the page, the problems seen so far
// (console errors, page errors, failed requests), the address and the
// context (as `browser`: its newPage opens another tab there). `viewport`
// is puppeteer's (hasTouch, deviceScaleFactor, ...), set before the page
// loads.
export async function withPage(fn, query = '', { viewport } = {}) {
  const { server, browser } = await session();
  const context = await browser.createBrowserContext();
  try {
    const problems = [];
    const url = server.url + query;
    const page = await context.newPage();
    if (viewport) await page.setViewport(viewport);
    await openPage(page, url, problems);
    await fn({ page, problems, url, browser: context, server });
  } finally {
    await context.close().catch(() => {});
  }
}

// The canvas as the player sees it, as 8-bit grey (its red channel).
export async function canvasGrey(page) {
  const { width, height, data } = await page.evaluate(() => {
    window.quarn?.frame();
    const c = document.getElementById('panel');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i]);
    return { width: c.width, height: c.height, data: btoa(s) };
  });
  return { width, height, grey: Buffer.from(data, 'base64') };
}

// The first pixel where two grey pictures differ, as text; null when none.
export function firstDifference(a, b) {
  if (a.width !== b.width || a.height !== b.height)
    return `size ${a.width}x${a.height} against ${b.width}x${b.height}`;
  for (let i = 0; i < a.grey.length; ++i) {
    if (a.grey[i] !== b.grey[i])
      return `pixel (${i % a.width}, ${Math.floor(i / a.width)}): ${a.grey[i]} against ${b.grey[i]}`;
  }
  return null;
}

// A scene of docs/screenshots at a size and in a language, as
// tools/screenshots.sh makes its script, writing panel.png (and image.png).
export function sceneScript(scene, size, lang) {
  const [w, h] = size.split('x');
  const text = readFileSync(scene, 'utf8');
  return `screen ${w} ${h}\nlanguage ${lang}\n` +
         text.replaceAll('@PNG@', 'panel.png').replaceAll('@IMAGE@', 'image.png');
}

export function sceneRuns(scene) {
  const text = readFileSync(scene, 'utf8');
  const sizes = /^# sizes: *(.*)$/m.exec(text)?.[1].trim().split(/\s+/) ?? ['600x800', '1072x1448'];
  const langs = /^# languages: *(.*)$/m.exec(text)?.[1].trim().split(/\s+/) ?? ['en', 'ru'];
  return sizes.flatMap((size) => langs.map((lang) => ({ size, lang })));
}
