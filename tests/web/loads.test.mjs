// The page loads, starts the game with the window's options and shows the
// panel whole in the window, with no console error.
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { canvasGrey, firstDifference, readGreyPng, run, sceneScript, sleep, withPage } from './harness.mjs';
import { readFileSync } from 'node:fs';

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

// Where the canvas is in the window and how the page scrolls.
function placement(page) {
  return page.evaluate(() => {
    const c = document.getElementById('panel');
    const r = c.getBoundingClientRect();
    const pad = document.getElementById('pad');
    const p = pad.getBoundingClientRect();
    return {
      left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
      innerWidth, innerHeight, dpr: devicePixelRatio,
      // The page's content, whether or not the page hides what spills over.
      scrollWidth: Math.max(document.documentElement.scrollWidth, document.body.scrollWidth,
                            document.querySelector('main').scrollWidth),
      // What the page has room for, a scrollbar's gutter left out.
      clientWidth: Math.min(document.documentElement.clientWidth, document.body.clientWidth),
      rendering: c.style.imageRendering,
      pad: pad.hidden ? null : { left: p.left, top: p.top, right: p.right, bottom: p.bottom },
      scrollHeight: Math.max(document.documentElement.scrollHeight, document.body.scrollHeight),
    };
  });
}

// Two frames of the page: what a new size sets off (resize events, size
// observers) has run by then.
function nextFrames(page) {
  return page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
}

function assertWhole(p, what) {
  assert.ok(p.left >= 0 && p.top >= 0, `${what}: the panel starts inside the window (${p.left}, ${p.top})`);
  assert.ok(p.right <= p.clientWidth && p.bottom <= p.innerHeight,
            `${what}: the panel ends inside the window (${p.right}, ${p.bottom} in ${p.clientWidth}x${p.innerHeight})`);
  assert.ok(p.scrollWidth <= p.clientWidth, `${what}: no scrolling sideways (${p.scrollWidth})`);
  // Whole device pixels, as near as the browser's layout units (1/64 px) come.
  for (const v of [p.width * p.dpr, p.height * p.dpr])
    assert.ok(Math.abs(v - Math.round(v)) < 0.1, `${what}: ${v} device pixels`);
}

test('the page starts a fresh game and shows quarn-sim\'s start picture, with no console error', async () => {
  await withPage(async ({ page, problems }) => {
    const s = await page.evaluate(() => window.quarn.state());
    assert.equal(s.phase, 0);
    assert.deepEqual([s.cols, s.rows, s.mines], [9, 9, 10]);
    assert.deepEqual([s.layout.screen_w, s.layout.screen_h], [600, 800]);
    assert.equal(s.language, 1, 'headless Chromium speaks English');
    const shown = await canvasGrey(page);
    const expected = await simPanel(join(source, 'docs/screenshots/start.sim'), '600x800', 'en');
    assert.equal(firstDifference(shown, expected), null);
    assert.deepEqual(problems, []);
  });
});

test('the address sets the screen, the language and the panel model; the form shows them', async () => {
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
    assert.match(await page.$eval('#panel-note', (e) => e.textContent), /^panel strict: /);
    assert.deepEqual(problems, []);
  }, '?screen=hd&lang=ru&panel=strict&scale=2&flash=off');
});

test('options that are none of the choices fall back, said on the page, not as an error', async () => {
  const cases = [
    { query: '?screen=700x900&lang=xx&scale=0', size: [700, 900], said: [/lang 'xx'/, /scale '0'/] },
    { query: '?screen=99x99', size: [600, 800], said: [/screen '99x99'/] },
    // Names every object has are no presets.
    { query: '?screen=constructor', size: [600, 800], said: [/screen 'constructor'/] },
    { query: '?screen=__proto__', size: [600, 800], said: [/screen '__proto__'/] },
    { query: '?screen=toString&panel=constructor', size: [600, 800],
      said: [/screen 'toString'/, /panel 'constructor'/] },
    // Scales are plain decimals.
    { query: '?scale=0b11', size: [600, 800], said: [/scale '0b11'/] },
    { query: '?scale=0x2', size: [600, 800], said: [/scale '0x2'/] },
    { query: '?scale=1e0', size: [600, 800], said: [/scale '1e0'/] },
    { query: '?screen=600x0x10', size: [600, 800], said: [/screen '600x0x10'/] },
    // A NUL ends no value early: said as any other bad value.
    { query: '?screen=700x900%00', size: [600, 800], said: [/screen '700x900\ufffd' is neither/] },
    { query: '?screen=600x800%00&lang=en%00', size: [600, 800],
      said: [/screen '600x800\ufffd' is neither/, /lang 'en\ufffd'/] },
    // Said back short, a control character as the mark for one.
    { query: `?screen=${'9'.repeat(100)}&lang=e%1Bn`, size: [600, 800],
      said: [/screen '9{40}…' is neither/, /lang 'e\ufffdn'/] },
  ];
  for (const c of cases) {
    await withPage(async ({ page, problems }) => {
      const s = await page.evaluate(() => window.quarn.state());
      assert.deepEqual([s.layout.screen_w, s.layout.screen_h], c.size, c.query);
      const said = await page.$eval('#status', (e) => e.textContent);
      for (const re of c.said) assert.match(said, re, c.query);
      assert.deepEqual(problems, [], c.query);
    }, c.query);
  }
});

// F5 turns the reader; the app lays the screen out again and repaints it
// with a full refresh, which shows black until the page's clock has moved
// past it.
test('a full refresh flashes black, then shows the panel; flash=off does not', async () => {
  await withPage(async ({ page }) => {
    await page.keyboard.press('F5');
    const s = await page.evaluate(() => window.quarn.state());
    assert.deepEqual([s.layout.screen_w, s.layout.screen_h], [800, 600]);
    assert.equal(await page.evaluate(() => window.quarn.showing()), 'flash');
    await page.evaluate(() => window.quarn.advance(100));
    const black = await canvasGrey(page);
    assert.deepEqual([black.width, black.height], [800, 600]);
    assert.ok(black.grey.every((v) => v === 0), 'the canvas is black during the flash');
    await page.evaluate(() => window.quarn.advance(100));
    assert.equal(await page.evaluate(() => window.quarn.showing()), 'panel');
    const after = await canvasGrey(page);
    assert.ok(after.grey.some((v) => v === 255), 'the panel is back');
  });
  await withPage(async ({ page }) => {
    await page.keyboard.press('F5');
    assert.equal(await page.evaluate(() => window.quarn.showing()), 'panel');
    assert.ok((await canvasGrey(page)).grey.some((v) => v === 255));
  }, '?flash=off');
});

// The cursor's fast updates are black and white; on the e-ink panel they
// leave their ghosts where the cursor was, and the image model shows what
// the app drew, without them.
test('panel models: the e-ink panel keeps the cursor\'s ghosts, the image does not', async () => {
  const expected = await simPanel(join(source, 'docs/screenshots/start.sim'), '600x800', 'en');
  const cases = [{ panel: 'changed', ghosts: true }, { panel: 'image', ghosts: false }];
  for (const c of cases) {
    await withPage(async ({ page, problems }) => {
      assert.equal(await page.$eval('select[name=panel]', (e) => e.value), c.panel);
      assert.match(await page.$eval('#panel-note', (e) => e.textContent), new RegExp(`^panel ${c.panel}: `));
      for (const key of ['ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp']) await page.keyboard.press(key);
      const s = await page.evaluate(() => window.quarn.state());
      assert.deepEqual(s.cursor, [4, 4], c.panel);
      const diff = firstDifference(await canvasGrey(page), expected);
      assert.equal(diff !== null, c.ghosts, `${c.panel}: ${diff}`);
      assert.deepEqual(problems, []);
    }, `?panel=${c.panel}`);
  }
});

test('the panel is whole in the window at every size, enlarged where there is room', async () => {
  const cases = [
    { what: 'a phone', viewport: { width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3 },
      pad: 'under' },
    { what: '1000x700', viewport: { width: 1000, height: 700 }, larger: false },
    { what: '1280x900', viewport: { width: 1280, height: 900 }, larger: true, all: true },
    { what: '1920x1080', viewport: { width: 1920, height: 1080 }, larger: true, all: true },
    { what: 'a wide tablet', viewport: { width: 1366, height: 800, hasTouch: true, isMobile: true },
      pad: 'beside' },
    { what: 'hd on a laptop', viewport: { width: 1366, height: 768 }, query: '?screen=hd' },
    { what: 'a narrow window', viewport: { width: 660, height: 940 } },
  ];
  for (const c of cases) {
    await withPage(async ({ page, problems }) => {
      const p = await placement(page);
      assertWhole(p, c.what);
      // The largest that fits, within the page's margins of 8 px (and a
      // few per cent given up for whole device pixels per panel pixel).
      // Beside it, the column of the keys and the form.
      const side = await page.evaluate(() => document.getElementById('side').getBoundingClientRect());
      const padW = side.left >= p.right ? side.right - side.left + 8 : 0;
      const padH = p.pad && c.pad === 'under' ? p.pad.bottom - p.pad.top + 8 : 0;
      const panel = await page.evaluate(() => [document.getElementById('panel').width,
                                               document.getElementById('panel').height]);
      const fit = Math.min((p.clientWidth - 16 - padW) / panel[0], (p.innerHeight - 16 - padH) / panel[1]);
      assert.ok(p.width >= 0.94 * fit * panel[0], `${c.what}: the panel fills the room (${p.width}x${p.height})`);
      // A wide window shows everything, the form too, without scrolling.
      if (c.all) assert.ok(p.scrollHeight <= p.innerHeight, `${c.what}: ${p.scrollHeight} tall`);
      if (c.larger !== undefined) {
        assert.equal(p.width > 600, c.larger, `${c.what}: ${p.width} wide`);
        assert.equal(p.pad, null, `${c.what}: no keys on screen without touch`);
      }
      if (c.pad) {
        assert.ok(p.pad, `${c.what}: the keys are on screen where there is touch`);
        assert.ok(p.pad.bottom <= p.innerHeight && p.pad.right <= p.clientWidth, `${c.what}: the keys are whole`);
        if (c.pad === 'under') assert.ok(p.pad.top >= p.bottom, `${c.what}: the keys under the panel`);
        else assert.ok(p.pad.left >= p.right, `${c.what}: the keys beside the panel`);
      }
      if (p.width * p.dpr >= 600) assert.equal(p.rendering, 'pixelated', c.what);
      // A smaller window: the panel is fitted again.
      await page.setViewport({ ...c.viewport, width: Math.round(c.viewport.width * 0.7) });
      // The browser tells the page of a new size in its next frame.
      await nextFrames(page);
      assertWhole(await placement(page), `${c.what}, made narrower`);
      assert.deepEqual(problems, [], c.what);
    }, c.query || '', { viewport: c.viewport });
  }
});

test('an explicit scale is the size at load; a turn fits the panel again', async () => {
  await withPage(async ({ page }) => {
    const p = await placement(page);
    assert.deepEqual([p.width, p.height], [900, 1200]);
  }, '?scale=1.5', { viewport: { width: 1000, height: 700 } });
  await withPage(async ({ page }) => {
    await page.keyboard.press('F5');
    await page.evaluate(() => window.quarn.advance(200));
    const p = await placement(page);
    assertWhole(p, 'turned');
    assert.ok(p.width > p.height, 'landscape');
  }, '', { viewport: { width: 1000, height: 700 } });
});

test('the form shows the language the game plays in, and says when its own choice overrides', async () => {
  await withPage(async ({ page, problems }) => {
    assert.equal(await page.$eval('#lang-note', (e) => e.textContent), '');
    // The game's menu: its language item sets the game's own language.
    const s = await page.evaluate(() => window.quarn.state());
    assert.equal(s.language, 1);
    await page.keyboard.press('KeyM');
    for (let i = 0; i < 4; ++i) await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    assert.equal((await page.evaluate(() => window.quarn.state())).language, 0);
    assert.match(await page.$eval('#lang-note', (e) => e.textContent), /plays in Russian/);
    // Kept, it goes before the reader's language at the next start too.
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => window.quarn.running()), false);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.quarn !== undefined);
    await page.evaluate(() => window.quarn.ready);
    assert.equal((await page.evaluate(() => window.quarn.state())).language, 0);
    assert.equal(await page.$eval('select[name=lang]', (e) => e.value), 'en');
    assert.match(await page.$eval('#lang-note', (e) => e.textContent), /plays in Russian .*\(en\)/);
    assert.deepEqual(problems, []);
  }, '?lang=en');
});

test('after a click on the form or the page the keys reach the game, with a visible focus', async () => {
  await withPage(async ({ page, problems }) => {
    const cursor = async () => (await page.evaluate(() => window.quarn.state())).cursor[0];
    for (const selector of ['summary', 'input[name=flash]', 'form', 'button#pad-toggle', 'main']) {
      const before = await cursor();
      await page.click(selector);
      await page.keyboard.press('ArrowRight');
      assert.equal(await cursor(), before + 1, `after a click on ${selector}`);
      await page.keyboard.press('ArrowLeft');
      const focus = await page.evaluate(() => {
        const c = document.getElementById('panel');
        return [document.activeElement === c, getComputedStyle(c).outlineStyle];
      });
      assert.deepEqual(focus, [true, 'solid'], selector);
      if (selector === 'button#pad-toggle') await page.click(selector);
    }
    // Typing in a text field is the field's.
    const before = await cursor();
    await page.click('input[name=scale]');
    await page.keyboard.press('ArrowLeft');
    assert.equal(await cursor(), before);
    assert.deepEqual(problems, []);
  });
});

test('after quitting, any key starts the game again', async () => {
  for (const key of ['ShiftLeft', 'KeyA', 'Digit1', 'ArrowUp']) {
    await withPage(async ({ page }) => {
      await page.keyboard.press('Escape');
      assert.equal(await page.evaluate(() => window.quarn.running()), false, key);
      assert.match(await page.$eval('#closed', (e) => (e.hidden ? '' : e.textContent)), /closed/);
      await page.keyboard.press(key);
      assert.equal(await page.evaluate(() => window.quarn.running()), true, key);
    });
  }
});

test('F12 downloads the panel as the stand-in\'s 8-bit grey PNG, the picture on the canvas', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'quarn-download-'));
  try {
    await withPage(async ({ page, problems }) => {
      const cdp = await page.createCDPSession();
      await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('F12');
      // Waits for the file the browser writes; what is in it decides.
      let files = [];
      for (let i = 0; i < 600 && files.length === 0; ++i) {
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
