// What a player's browser loads, and the page after one visit without a
// network: installable (manifest, icons), kept by its service worker, and
// playing offline with its records in the browser's storage.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { launch, serve, site, withPage } from './harness.mjs';

// Until the service worker has kept every file it lists.
function kept(page) {
  return page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    const text = await (await fetch(reg.active.scriptURL)).text();
    const files = JSON.parse(/const FILES = (\[.*\]);/.exec(text)[1].replaceAll('\'', '"'));
    for (;;) {
      const names = await caches.keys();
      for (const n of names) {
        const c = await caches.open(n);
        // The page itself is kept as its folder's address.
        const have = (await c.keys()).map((r) => new URL(r.url).pathname.slice(1) || 'index.html');
        if (files.every((f) => have.includes(f))) return { files, cache: n };
      }
      await new Promise((ok) => setTimeout(ok, 20));
    }
  });
}

test('all a player\'s browser loads, fonts and what it keeps for offline included, is at most 300 KiB', async () => {
  const server = await serve(site(), { hooks: false });
  const { browser, close } = await launch();
  try {
    const page = await browser.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(e.message));
    page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction(() => document.getElementById('panel').dataset.state === 'playing');
    const { files } = await kept(page);
    const sent = [...server.sent.entries()];
    const total = sent.reduce((n, [, b]) => n + b, 0);
    assert.ok(total <= 300 * 1024, `${total} bytes: ${sent.map(([p, b]) => `${p} ${b}`).join(', ')}`);
    // Only the player's files; never the tests' runner.
    for (const [path] of sent) {
      assert.ok(path === '/' || path === '/sw.js' || files.includes(path.slice(1)), path);
      assert.doesNotMatch(path, /quarn-sim/);
    }
    // Each file once: the service worker kept what the page had loaded.
    for (const [path, bytes] of sent) {
      const size = readFileSync(join(site(), path === '/' ? 'index.html' : path)).length;
      assert.equal(bytes, size, `${path} sent once`);
    }
    assert.deepEqual(problems, []);
  } finally {
    await close();
    await server.close();
  }
});

test('after one visit the page loads and plays without a network, and saves there', async () => {
  await withPage(async ({ page, problems, server }) => {
    await kept(page);
    await page.evaluate(() => window.quarn.running());
    await page.setOfflineMode(true);
    const asked = server.requests.length;
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.quarn !== undefined);
    await page.evaluate(() => window.quarn.ready);
    assert.equal(server.requests.length, asked, `nothing reached the server: ${server.requests.slice(asked)}`);
    // It plays: the first opening starts a game, and its save is kept in
    // the browser's storage.
    const savesBefore = await page.evaluate(() => window.quarn.saves());
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Enter');
    const s = await page.evaluate(() => window.quarn.state());
    assert.equal(s.phase, 1);
    assert.deepEqual(s.cursor, [5, 4]);
    // Quitting saves the settings and records.
    await page.keyboard.press('Escape');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => window.quarn.running()), false);
    assert.ok(await page.evaluate(() => window.quarn.saves()) > savesBefore, 'a save offline');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => window.quarn.running()), true, 'and starts again');
    assert.deepEqual(problems.filter((p) => !/sw\.js|service ?worker/i.test(p)), []);
  });
});

test('the manifest names the game, with its theme colour and its face as icons', async () => {
  const dir = site();
  const manifest = JSON.parse(readFileSync(join(dir, 'manifest.json'), 'utf8'));
  assert.equal(manifest.short_name, 'quarn');
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
  assert.equal(manifest.display, 'standalone');
  const html = readFileSync(join(dir, 'index.html'), 'utf8');
  assert.match(html, new RegExp(`<meta name="theme-color" content="${manifest.theme_color}">`));
  for (const icon of manifest.icons) {
    const [w, h] = icon.sizes.split('x').map(Number);
    const png = readFileSync(join(dir, icon.src));
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [w, h], icon.src);
  }
  // The face: the start picture's smiley, block for block.
  await withPage(async ({ page }) => {
    const ok = await page.evaluate(async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      let dark = 0, light = 0;
      for (let i = 0; i < d.length; i += 4) (d[i] < 64 ? ++dark : d[i] > 192 ? ++light : 0);
      // Black lines on white, nothing else much.
      return dark > 0.05 * c.width * c.height && light > 0.5 * c.width * c.height;
    }, manifest.icons[0].src);
    assert.ok(ok, 'the icon is the face, black on white');
  });
});
