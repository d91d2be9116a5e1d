// The first minute on the page: a title and a short how-to, the options
// folded, the keys table open on a PC, and once the game has closed the
// panel says so, and how to start again, at every size.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { withPage } from './harness.mjs';

const phone = { width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
const SIZES = [
  { what: 'a phone', viewport: phone },
  { what: 'a phone turned', viewport: { ...phone, width: 844, height: 390 } },
  { what: 'a small phone', viewport: { width: 360, height: 640, hasTouch: true, isMobile: true, deviceScaleFactor: 2 } },
  { what: 'a tablet', viewport: { width: 820, height: 1180, hasTouch: true, isMobile: true, deviceScaleFactor: 2 } },
  { what: 'a laptop', viewport: { width: 1366, height: 768 } },
  { what: 'a desktop', viewport: { width: 1920, height: 1080 } },
];

const running = (page) => page.evaluate(() => window.quarn.running());
const advance = (page, ms) => page.evaluate((t) => window.quarn.advance(t), ms);

// Where the page's parts are, in the window's coordinates.
function boxes(page) {
  return page.evaluate(() => {
    const box = (sel) => {
      const e = document.querySelector(sel);
      if (!e || e.hidden || e.getClientRects().length === 0) return null;
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    };
    return {
      panel: box('#panel'), intro: box('#intro'), pad: box('#pad'), closed: box('#closed'),
      width: Math.min(document.documentElement.clientWidth, document.body.clientWidth), height: innerHeight,
    };
  });
}

const inside = (a, b) => a.left >= b.left - 0.5 && a.top >= b.top - 0.5 && a.right <= b.right + 0.5 &&
                         a.bottom <= b.bottom + 0.5;

// Back on a fresh board closes the game at once: the key on screen where
// there is touch, Escape on a PC.
async function pressBack(page, touch) {
  if (touch) {
    const b = await (await page.$('#pad button[data-key="back"]')).boundingBox();
    await page.touchscreen.touchStart(b.x + b.width / 2, b.y + b.height / 2);
    await advance(page, 30);
    await page.touchscreen.touchEnd();
  } else {
    await page.keyboard.down('Escape');
    await advance(page, 30);
    await page.keyboard.up('Escape');
  }
  await advance(page, 30);
}

test('the title, the how-to, the panel and the keys on screen are whole in the window at every size', async () => {
  for (const c of SIZES) {
    await withPage(async ({ page, problems }) => {
      const b = await boxes(page);
      const window = { left: 0, top: 0, right: b.width, bottom: b.height };
      assert.ok(b.intro && inside(b.intro, window), `${c.what}: the title and how-to are in the window`);
      assert.ok(inside(b.panel, window), `${c.what}: the panel is whole`);
      if (c.viewport.hasTouch) assert.ok(b.pad && inside(b.pad, window), `${c.what}: the keys on screen are whole`);
      // Above the panel, or beside it: never over it.
      assert.ok(b.intro.bottom <= b.panel.top || b.intro.left >= b.panel.right,
                `${c.what}: the title is not over the panel`);
      assert.match(await page.$eval('h1', (e) => e.textContent), /quarn/);
      assert.deepEqual(problems, [], c.what);
    }, '', { viewport: c.viewport });
  }
});

test('on a PC the how-to names the PC keys and the mouse, and the keys table is open; options folded', async () => {
  await withPage(async ({ page, problems }) => {
    const howto = await page.$$eval('#intro .howto', (ps) => ps.map((p) => p.textContent.replace(/\s+/g, ' ')));
    assert.equal(howto.length, 2);
    assert.match(howto[0], /Return/);
    assert.match(howto[0], /Space/);
    assert.match(howto[0], /OK/, 'the panel\'s own hint says OK: the how-to says which PC keys are OK');
    assert.match(howto[1], /click/);
    assert.match(howto[1], /right-click/);
    const folds = await page.evaluate(() => ({
      keys: document.getElementById('keys').open,
      options: document.getElementById('options-fold').open,
      table: document.querySelector('#keys table').getBoundingClientRect().height,
    }));
    assert.deepEqual([folds.keys, folds.options], [true, false]);
    assert.ok(folds.table > 0, 'the keys table is shown');
    // Every PC key the game takes, by the reader key it stands for, and the
    // page's own two.
    const rows = await page.$$eval('#keys tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
    const row = (reader) => rows.find((r) => r[1].startsWith(`${reader}:`));
    for (const [reader, pc] of [['arrows', ['arrows']], ['OK', ['Return', 'Space']],
                                ['Menu', ['M', 'F1']], ['Back', ['Escape', 'Backspace']]]) {
      assert.ok(row(reader), `a row for ${reader}`);
      for (const k of pc) assert.match(row(reader)[0], new RegExp(`\\b${k}\\b`), `${k} gives ${reader}`);
    }
    assert.match(row('OK')[2], /flag/, 'a held OK flags');
    assert.match(row('Menu')[2], /new game/, 'a held Menu deals a new board');
    for (const k of ['Page Up', 'Page Down', 'F5', 'F12'])
      assert.ok(rows.some((r) => r[0].includes(k)), `${k} is in the table`);
    const tall = await page.evaluate(() => document.documentElement.scrollHeight - innerHeight);
    assert.ok(tall <= 0, `a laptop shows it all without scrolling (${tall} px more)`);
    assert.deepEqual(problems, []);
  }, '', { viewport: { width: 1366, height: 768 } });
});

test('with touch the how-to says tap and hold, and both folds are shut', async () => {
  await withPage(async ({ page, problems }) => {
    const howto = (await page.$eval('#intro', (e) => e.textContent)).replace(/\s+/g, ' ');
    assert.match(howto, /[Tt]ap a cell/);
    assert.match(howto, /hold/);
    const folds = await page.evaluate(() => [document.getElementById('keys').open,
                                             document.getElementById('options-fold').open]);
    assert.deepEqual(folds, [false, false]);
    assert.deepEqual(problems, []);
  }, '', { viewport: phone });
});

test('the e-ink panel\'s note says what ghosts and flashes are and how to turn them off', async () => {
  await withPage(async ({ page }) => {
    const note = await page.$eval('#panel-note', (e) => e.textContent);
    assert.match(note, /^panel changed: /);
    assert.match(note, /ghosts \([^)]*white[^)]*\)/, 'what a ghost looks like');
    assert.match(note, /flash \([^)]*black[^)]*\)/, 'what a flash looks like');
    assert.match(note, /panel image/, 'the choice without them');
    assert.match(note, /flash unticked/, 'the switch for the flashes');
    // Said with the options folded, where a player who took a ghost for a
    // fault looks.
    const shown = await page.$eval('#panel-note', (e) => e.getBoundingClientRect().height);
    assert.ok(shown > 0, 'the note is shown');
  });
});

test('the keys on screen keep Back and Menu apart from the arrows', async () => {
  for (const viewport of [phone, SIZES[2].viewport]) {
    await withPage(async ({ page }) => {
      const rects = await page.$$eval('#pad button', (bs) => Object.fromEntries(bs.map((b) => {
        const r = b.getBoundingClientRect();
        return [b.dataset.key, { left: r.left, top: r.top, right: r.right, bottom: r.bottom }];
      })));
      // The gap between two keys: the larger of the two ways apart.
      const gap = (a, b) => Math.max(a.left - b.right, b.left - a.right, a.top - b.bottom, b.top - a.bottom);
      for (const key of ['back', 'menu']) {
        for (const arrow of ['up', 'down', 'left', 'right']) {
          const g = gap(rects[key], rects[arrow]);
          assert.ok(g >= 20, `${viewport.width}x${viewport.height}: ${key} is ${g} px from ${arrow}`);
        }
      }
    }, '', { viewport });
  }
});

test('after Back on a fresh board the panel says the game has closed and how to start again', async () => {
  for (const c of SIZES) {
    await withPage(async ({ page, problems }) => {
      const touch = Boolean(c.viewport.hasTouch);
      assert.equal((await boxes(page)).closed, null, `${c.what}: nothing over a game that runs`);
      await pressBack(page, touch);
      assert.equal(await running(page), false, `${c.what}: Back on a fresh board closes the game`);
      const b = await boxes(page);
      const window = { left: 0, top: 0, right: b.width, bottom: b.height };
      assert.ok(b.closed, `${c.what}: the note is shown`);
      assert.ok(inside(b.closed, b.panel) && inside(b.closed, window), `${c.what}: over the panel, in the window`);
      const text = (await page.$eval('#closed', (e) => e.textContent)).replace(/\s+/g, ' ');
      assert.match(text, /closed/, c.what);
      assert.match(text, touch ? /Tap the panel/ : /Click the panel or press a key/, c.what);
      // What it says works: a tap or a click on the panel starts a fresh
      // board, and opens nothing.
      const p = b.panel;
      const x = (p.left + p.right) / 2, y = (p.top + p.bottom) / 2;
      if (touch) {
        await page.touchscreen.touchStart(x, y);
        await advance(page, 30);
        await page.touchscreen.touchEnd();
      } else {
        await page.mouse.click(x, y);
      }
      await advance(page, 30);
      assert.equal(await running(page), true, `${c.what}: started again`);
      const s = await page.evaluate(() => window.quarn.state());
      assert.ok(s.phase === 0 && s.board.every((row) => /^\.+$/.test(row)), `${c.what}: a fresh board`);
      assert.equal((await boxes(page)).closed, null, `${c.what}: the note has gone`);
      assert.deepEqual(problems, [], c.what);
    }, '', { viewport: c.viewport });
  }
});
