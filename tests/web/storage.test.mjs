// Settings and records are the game's own settings file, kept in the
// browser's storage: across a reload, and written there after each save.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { sleep, withPage } from './harness.mjs';

const state = (page) => page.evaluate(() => window.quarn.state());

async function tap(page, key) {
  await page.keyboard.down(key);
  await sleep(8);
  await page.keyboard.up(key);
  await sleep(4);
}

// Plays the Beginner board to a win: every cell without a mine opened, by
// the arrow keys and OK.
async function win(page) {
  await tap(page, 'Enter');
  for (;;) {
    const s = await state(page);
    if (s.phase !== 1) return s;
    const mines = new Set(s.mine_at);
    let best = null;
    s.board.forEach((row, y) => [...row].forEach((c, x) => {
      if (c !== '.' || mines.has(y * s.cols + x)) return;
      const d = Math.abs(x - s.cursor[0]) + Math.abs(y - s.cursor[1]);
      if (!best || d < best.d) best = { x, y, d };
    }));
    for (let x = s.cursor[0]; x !== best.x; x += x < best.x ? 1 : -1)
      await tap(page, x < best.x ? 'ArrowRight' : 'ArrowLeft');
    for (let y = s.cursor[1]; y !== best.y; y += y < best.y ? 1 : -1)
      await tap(page, y < best.y ? 'ArrowDown' : 'ArrowUp');
    await tap(page, 'Enter');
  }
}

// The settings file as the browser's storage holds it, or null.
function storedSettings(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const get = db.transaction(['FILE_DATA']).objectStore('FILE_DATA')
        .get('/data/system/config/quarn.cfg');
      get.onsuccess = () => {
        db.close();
        resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
      };
      get.onerror = () => reject(get.error);
    };
  }));
}

test('a won game\'s record is still there after a reload, and in a new tab', async () => {
  await withPage(async ({ page, problems, url, browser }) => {
    const won = await win(page);
    assert.equal(won.phase, 2);
    assert.deepEqual([won.played[0], won.won[0]], [1, 1]);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.quarn !== undefined);
    await page.evaluate(() => window.quarn.ready);
    let s = await state(page);
    assert.equal(s.phase, 0, 'a fresh board');
    assert.deepEqual([s.played[0], s.won[0], s.best[0]], [1, 1, won.best[0]]);

    await page.close();
    const again = await browser.newPage();
    await again.goto(url, { waitUntil: 'load' });
    await again.waitForFunction(() => window.quarn !== undefined);
    await again.evaluate(() => window.quarn.ready);
    s = await state(again);
    assert.deepEqual([s.played[0], s.won[0]], [1, 1]);
    assert.deepEqual(problems, []);
  });
});

test('a record is kept even when the browser drops the last write to IndexedDB', async () => {
  await withPage(async ({ page, problems }) => {
    const won = await win(page);
    assert.equal(won.phase, 2);
    // As a browser that tears the page down before IndexedDB commits.
    await page.evaluate(() => {
      IDBDatabase.prototype.transaction = () => {
        throw new DOMException('dropped', 'AbortError');
      };
    });
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.quarn !== undefined);
    await page.evaluate(() => window.quarn.ready);
    const s = await state(page);
    assert.deepEqual([s.played[0], s.won[0]], [1, 1]);
    // Now in IndexedDB too, and the note in localStorage is gone.
    await page.waitForFunction(() => localStorage.length === 0);
    assert.match(await storedSettings(page) ?? '', /^won0\s*=\s*1\s*$/m);
    assert.deepEqual(problems, []);
  });
});

test('a note in localStorage that the page did not write is set aside, not taken', async () => {
  await withPage(async ({ page, problems }) => {
    const notes = [
      'not json',
      JSON.stringify([{ path: '/etc/passwd', mode: 33188, time: 1, data: 'eA==' }]),
      JSON.stringify([{ path: '/data/system/config/quarn.cfg', mode: 33188, time: 'soon',
                        data: btoa('played0=9\nwon0=7\n') }]),
    ];
    for (const note of notes) {
      // Written as the page goes, after the page's own note.
      await page.evaluate((n) => {
        addEventListener('pagehide', () => localStorage.setItem('quarn-unsaved:/data', n));
      }, note);
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => window.quarn !== undefined);
      await page.evaluate(() => window.quarn.ready);
      const s = await state(page);
      assert.deepEqual([s.phase, s.won[0]], [0, 0], note);
      assert.equal(await page.evaluate(() => localStorage.length), 0, note);
    }
    assert.deepEqual(problems, []);
  });
});

test('a save the game makes while it runs reaches the storage at once', async () => {
  await withPage(async ({ page, problems }) => {
    assert.equal(await storedSettings(page), null, 'a new browser profile holds nothing');
    // Menu, down to the language, OK: the game switches to Russian and saves.
    await tap(page, 'm');
    for (let i = 0; i < 4; ++i) await tap(page, 'ArrowDown');
    await tap(page, 'Enter');
    assert.equal((await state(page)).language, 0);
    await page.waitForFunction(() => window.quarn.saves() > 0);
    let stored = null;
    for (let i = 0; i < 50 && !stored; ++i) {
      await sleep(20);
      stored = await storedSettings(page);
    }
    assert.match(stored ?? '', /^language\s*=\s*0\s*$/m);
    assert.deepEqual(problems, []);
  });
});
