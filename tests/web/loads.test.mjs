// The page loads, starts the game with the window's options and shows the
// panel, with no console error.
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { canvasGrey, firstDifference, readGreyPng, run, sceneScript, sleep, withPage } from './harness.mjs';
import { readFileSync, statSync } from 'node:fs';

const source = process.env.QUARN_SOURCE_DIR;

// What quarn-sim shows for a scene, as a grey picture.
async function simPanel(scene, size, lang) {
  const dir = mkdtempSync(join(tmpdir(), 'quarn-web-'));
  try {
    const r = await run(process.env.QUARN_SIM, ['--root', join(dir, 'root'), '-'],
                        { cwd: dir, input: sceneScript(scene, size, lang) });
    assert.equal(r.status, 0, r.stderr);
    return readGreyPng(readFileSync(join(dir, 'panel.png')));
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('the page starts a fresh game and shows quarn-sim\'s start picture, with no console error', async () => {
  await withPage(async ({ page, problems }) => {
    const s = await page.evaluate(() => window.quarn.state());
    assert.equal(s.phase, 0);
    assert.deepEqual([s.cols, s.rows, s.mines], [9, 9, 10]);
    assert.deepEqual([s.layout.screen_w, s.layout.screen_h], [600, 800]);
    assert.equal(s.language, 1, 'headless Chromium speaks English');
    await sleep(100);
    const shown = await canvasGrey(page);
    const expected = await simPanel(join(source, 'docs/screenshots/start.sim'), '600x800', 'en');
    assert.equal(firstDifference(shown, expected), null);
    assert.deepEqual(problems, []);
  });
});

test('the address sets the screen, the language and the panel model', async () => {
  await withPage(async ({ page, problems }) => {
    const s = await page.evaluate(() => window.quarn.state());
    assert.deepEqual([s.layout.screen_w, s.layout.screen_h], [1072, 1448]);
    assert.equal(s.language, 0);
    const form = await page.evaluate(() => {
      const f = document.getElementById('options').elements;
      return [f.screen.value, f.lang.value, f.panel.value, f.scale.value, f.flash.checked];
    });
    assert.deepEqual(form, ['hd', 'ru', 'strict', '2', false]);
    const size = await page.evaluate(() => {
      const c = document.getElementById('panel');
      return [c.width, c.height, c.style.width];
    });
    assert.deepEqual(size, [1072, 1448, '2144px']);
    assert.deepEqual(problems, []);
  }, '?screen=hd&lang=ru&panel=strict&scale=2&flash=off');
});

test('options that are none of the choices fall back, said on the page, not as an error', async () => {
  await withPage(async ({ page, problems }) => {
    const s = await page.evaluate(() => window.quarn.state());
    assert.deepEqual([s.layout.screen_w, s.layout.screen_h], [700, 900]);
    const said = await page.$eval('#status', (e) => e.textContent);
    assert.match(said, /lang 'xx'/);
    assert.match(said, /scale '0'/);
    assert.deepEqual(problems, []);
  }, '?screen=700x900&lang=xx&scale=0');
  await withPage(async ({ page, problems }) => {
    const s = await page.evaluate(() => window.quarn.state());
    assert.deepEqual([s.layout.screen_w, s.layout.screen_h], [600, 800]);
    assert.match(await page.$eval('#status', (e) => e.textContent), /screen '99x99'/);
    assert.deepEqual(problems, []);
  }, '?screen=99x99');
});

// F5 turns the reader; the app lays the screen out again and repaints it
// with a full refresh, which shows black for a moment.
test('a full refresh flashes black, then shows the panel; flash=off does not', async () => {
  await withPage(async ({ page }) => {
    await page.keyboard.press('F5');
    const during = await page.evaluate(() => window.quarn.showing());
    const s = await page.evaluate(() => window.quarn.state());
    assert.deepEqual([s.layout.screen_w, s.layout.screen_h], [800, 600]);
    assert.equal(during, 'flash');
    await sleep(60);
    const black = await canvasGrey(page);
    assert.ok(black.grey.every((v) => v === 0), 'the canvas is black during the flash');
    await sleep(300);
    assert.equal(await page.evaluate(() => window.quarn.showing()), 'panel');
    const after = await canvasGrey(page);
    assert.ok(after.grey.some((v) => v === 255), 'the panel is back');
  });
  await withPage(async ({ page }) => {
    await page.keyboard.press('F5');
    assert.equal(await page.evaluate(() => window.quarn.showing()), 'panel');
  }, '?flash=off');
});

test('the page\'s own files, without fonts and the script runner, total at most 256 KiB', () => {
  const site = process.env.QUARN_WEB_SITE;
  const total = ['index.html', 'page.js', 'quarn.js', 'quarn.wasm']
    .reduce((n, f) => n + statSync(join(site, f)).size, 0);
  assert.ok(total <= 256 * 1024, `${total} bytes`);
  for (const f of ['quarn-sim.js', 'quarn-sim.wasm', 'fonts/fonts.txt'])
    assert.ok(statSync(join(site, f)).size > 0, f);
});

test('F12 downloads the panel as the stand-in\'s 8-bit grey PNG, the picture on the canvas', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'quarn-download-'));
  try {
    await withPage(async ({ page, problems }) => {
      const cdp = await page.createCDPSession();
      await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
      await page.keyboard.press('ArrowDown');
      await sleep(50);
      await page.keyboard.press('F12');
      let files = [];
      for (let i = 0; i < 100 && files.length === 0; ++i) {
        await sleep(50);
        files = readdirSync(dir).filter((f) => /^quarn-\d{8}-\d{6}\.png$/.test(f));
      }
      assert.equal(files.length, 1, readdirSync(dir).join(', '));
      const png = readGreyPng(readFileSync(join(dir, files[0])));
      assert.equal(firstDifference(png, await canvasGrey(page)), null);
      assert.match(await page.$eval('#status', (e) => e.textContent), /screenshot quarn-/);
      assert.deepEqual(problems, []);
    });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});
