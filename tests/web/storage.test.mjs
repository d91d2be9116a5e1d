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

const KEY = 'quarn:system/config/quarn.cfg';
const TAG = 'quarn-file-1:';

// The settings file as the browser's storage holds it, or null.
function storedSettings(page) {
  return page.evaluate((key, tag) => {
    const v = localStorage.getItem(key);
    return v !== null && v.startsWith(tag) ? v.slice(tag.length) : v;
  }, KEY, TAG);
}

async function reloaded(page) {
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.quarn !== undefined);
  await page.evaluate(() => window.quarn.ready);
}

// Menu, down to the language, OK: the game switches the language and saves.
async function switchLanguage(page) {
  await tap(page, 'm');
  for (let i = 0; i < 4; ++i) await tap(page, 'ArrowDown');
  await tap(page, 'Enter');
}

const statusText = (page) => page.evaluate(() => document.getElementById('status').textContent);

test('a won game\'s record is still there after a reload, and in a new tab', async () => {
  await withPage(async ({ page, problems, url, browser }) => {
    const won = await win(page);
    assert.equal(won.phase, 2);
    assert.deepEqual([won.played[0], won.won[0]], [1, 1]);
    await reloaded(page);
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

test('a record is kept even when the browser drops every write to IndexedDB', async () => {
  await withPage(async ({ page, problems }) => {
    const won = await win(page);
    assert.equal(won.phase, 2);
    // As a browser that tears the page down before IndexedDB commits.
    await page.evaluate(() => {
      IDBDatabase.prototype.transaction = () => {
        throw new DOMException('dropped', 'AbortError');
      };
    });
    await reloaded(page);
    const s = await state(page);
    assert.deepEqual([s.played[0], s.won[0]], [1, 1]);
    assert.match(await storedSettings(page) ?? '', /^won0\s*=\s*1\s*$/m);
    assert.deepEqual(problems, []);
  });
});

test('win, Back and a reload in the same moment keep the record', async () => {
  await withPage(async ({ page, problems }) => {
    for (let round = 1; round <= 3; ++round) {
      const won = await win(page);
      assert.equal(won.phase, 2);
      await tap(page, 'Escape');  // the win's message goes
      assert.equal(await page.evaluate(() => window.quarn.running()), true);
      // Back on a won board quits, and the exit saves; the page goes away in
      // the same turn of its event loop.
      await page.evaluate(() => {
        const key = { code: 'Escape', key: 'Escape', bubbles: true };
        window.dispatchEvent(new KeyboardEvent('keydown', key));
        window.dispatchEvent(new KeyboardEvent('keyup', key));
        location.reload();
      });
      await page.waitForFunction(() => window.quarn !== undefined);
      await page.evaluate(() => window.quarn.ready);
      const s = await state(page);
      assert.deepEqual([s.played[0], s.won[0]], [round, round], `round ${round}`);
    }
    assert.deepEqual(problems, []);
  });
});

test('stored settings that cannot be read are said, and nothing is saved over them', async () => {
  await withPage(async ({ page, problems }) => {
    const stored = [
      ['no tag: not the page\'s', 'played0=9\nwon0=7\n'],
      ['a character no byte is', `${TAG}played0=9\nwon0=7\u0100\n`],
      ['another format', `{"path":"/data/system/config/quarn.cfg"}`],
      // The game reads no longer file: it would keep nothing of the session.
      ['over 1 MiB', `${TAG}played0=9\nwon0=7\n${'#'.repeat(1 << 20)}\n`],
    ];
    for (const [what, value] of stored) {
      // Put in place as the page goes, after the page's own save.
      await page.evaluate((k, v) => {
        addEventListener('pagehide', () => localStorage.setItem(k, v));
      }, KEY, value);
      await reloaded(page);
      const s = await state(page);
      assert.deepEqual([s.phase, s.played[0], s.won[0]], [0, 0, 0], what);
      assert.match(await statusText(page), /could not be read.*saves nothing over them/, what);
      await switchLanguage(page);
      assert.equal((await state(page)).language, 0, what);
      assert.ok(await page.evaluate((k, v) => localStorage.getItem(k) === v, KEY, value), what);
    }
    assert.deepEqual(problems, []);
  });
});

test('a note in localStorage that an earlier page did not write is set aside, not taken', async () => {
  await withPage(async ({ page, problems }) => {
    const notes = [
      'not json',
      JSON.stringify([{ path: '/etc/passwd', mode: 33188, time: 1, data: 'eA==' }]),
      JSON.stringify([{ path: '/data/system/config/quarn.cfg', mode: 33188, time: 'soon',
                        data: btoa('played0=9\nwon0=7\n') }]),
    ];
    for (const note of notes) {
      // As an earlier version left it, with nothing in the new store.
      await page.evaluate((n, k) => {
        addEventListener('pagehide', () => {
          localStorage.removeItem(k);
          localStorage.setItem('quarn-unsaved:/data', n);
        });
      }, note, KEY);
      await reloaded(page);
      const s = await state(page);
      assert.deepEqual([s.phase, s.won[0]], [0, 0], note);
      assert.equal(await statusText(page), '', note);
    }
    assert.deepEqual(problems, []);
  });
});

// Puts entries into the IndexedDB store of earlier versions (emscripten's
// IDBFS, database "/data", store FILE_DATA, keyed by path) as the page goes.
function plantOldStore(page, entries) {
  return page.evaluate((list, k) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data', 21);
    open.onupgradeneeded = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
      }
    };
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction(['FILE_DATA'], 'readwrite');
      const store = tx.objectStore('FILE_DATA');
      store.clear();
      for (const [path, e] of list) {
        const entry = {};
        if ('mode' in e) entry.mode = e.mode;
        entry.timestamp = e.time === 'date' ? new Date() : e.time;
        entry.contents = e.text === null ? null : new TextEncoder().encode(e.text);
        store.put(entry, path);
      }
      tx.oncomplete = () => {
        db.close();
        addEventListener('pagehide', () => {
          localStorage.removeItem(k);
          localStorage.removeItem('quarn-unsaved:/data');
        });
        resolve();
      };
      tx.onerror = () => reject(tx.error);
    };
  }), entries, KEY);
}

test('records an earlier version kept in IndexedDB come along once, beside unreadable entries', async () => {
  await withPage(async ({ page, problems }) => {
    const cfg = '/data/system/config/quarn.cfg';
    await plantOldStore(page, [
      ['/data', { mode: 16877, time: 'date', text: null }],
      ['/data/a', { mode: 33188, time: 'date', text: null }],            // null contents
      ['/data/b', { mode: 'x', time: 'date', text: 'b' }],               // a bad mode
      ['/data/c', { time: 'date', text: 'c' }],                          // no mode
      ['/data/d', { mode: 33188, time: 'yesterday', text: 'd' }],        // no Date
      [cfg, { mode: 33188, time: 'not a date', text: 'played0=4\nwon0=2\nbest0=30\n' }],
    ]);
    await reloaded(page);
    let s = await state(page);
    assert.deepEqual([s.played[0], s.won[0], s.best[0]], [4, 2, 30]);
    assert.match(await storedSettings(page) ?? '', /^won0=2$/m, 'now in the new store');
    assert.equal(await statusText(page), '');

    // Once: the old store is not read again.
    await switchLanguage(page);
    await page.evaluate(() => new Promise((resolve) => {
      const open = indexedDB.open('/data');
      open.onsuccess = () => {
        const tx = open.result.transaction(['FILE_DATA'], 'readwrite');
        tx.objectStore('FILE_DATA').put({ mode: 33188, timestamp: new Date(),
          contents: new TextEncoder().encode('played0=99\nwon0=99\n') },
        '/data/system/config/quarn.cfg');
        tx.oncomplete = () => { open.result.close(); resolve(); };
      };
    }));
    await reloaded(page);
    s = await state(page);
    assert.deepEqual([s.played[0], s.won[0], s.language], [4, 2, 0]);
    assert.deepEqual(problems, []);
  });
});

test('an earlier version\'s settings that cannot be read are said and left where they are', async () => {
  await withPage(async ({ page, problems }) => {
    // No contents; longer than the game reads.
    for (const text of [null, `played0=9\nwon0=7\n${'#'.repeat(1 << 20)}\n`]) {
      const what = text === null ? 'no contents' : 'over 1 MiB';
      await plantOldStore(page, [
        ['/data/system/config/quarn.cfg', { mode: 33188, time: 'date', text }],
      ]);
      await reloaded(page);
      const s = await state(page);
      assert.deepEqual([s.played[0], s.won[0]], [0, 0], what);
      assert.match(await statusText(page), /earlier version kept could not be read/, what);
      assert.equal(await storedSettings(page), null, what);
      const left = await page.evaluate(() => new Promise((resolve) => {
        const open = indexedDB.open('/data');
        open.onsuccess = () => {
          const get = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA')
            .get('/data/system/config/quarn.cfg');
          get.onsuccess = () => {
            open.result.close();
            const c = get.result.contents;
            resolve(c === null ? null : c.byteLength);
          };
        };
      }));
      assert.equal(left, text === null ? null : text.length, `${what}: the old entry is as it was`);
    }
    assert.deepEqual(problems, []);
  });
});

test('a save the game makes while it runs reaches the storage at once', async () => {
  await withPage(async ({ page, problems }) => {
    assert.equal(await storedSettings(page), null, 'a new browser profile holds nothing');
    await switchLanguage(page);
    assert.equal((await state(page)).language, 0);
    assert.ok(await page.evaluate(() => window.quarn.saves() > 0));
    assert.match(await storedSettings(page) ?? '', /^language\s*=\s*0\s*$/m);
    assert.deepEqual(problems, []);
  });
});

test('a save the storage has no room for is said, and the next works once there is room', async () => {
  await withPage(async ({ page, problems }) => {
    await page.evaluate(() => {
      window.realSetItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function () {
        throw new DOMException('the quota has been exceeded', 'QuotaExceededError');
      };
    });
    await switchLanguage(page);
    assert.equal((await state(page)).language, 0);
    assert.match(await statusText(page), /could not be kept in this browser \(QuotaExceededError/);
    assert.equal(await storedSettings(page), null);
    // Room again: the next save goes through, and says so.
    await page.evaluate(() => { Storage.prototype.setItem = window.realSetItem; });
    await switchLanguage(page);
    assert.equal((await state(page)).language, 1);
    assert.match(await statusText(page), /kept again/);
    assert.match(await storedSettings(page) ?? '', /^language=1$/m);
    await switchLanguage(page);
    assert.match(await storedSettings(page) ?? '', /^language=0$/m);
    assert.deepEqual(problems, []);
  });
});

// Escape on a fresh board quits, and the exit saves.
async function quit(page) {
  await tap(page, 'Escape');
  assert.equal(await page.evaluate(() => window.quarn.running()), false);
}

test('the save at a quit is said beside the closed line, failed and working again', async () => {
  await withPage(async ({ page, problems }) => {
    await page.evaluate(() => {
      window.realSetItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function () {
        throw new DOMException('the quota has been exceeded', 'QuotaExceededError');
      };
    });
    await quit(page);
    let said = await statusText(page);
    assert.match(said, /could not be kept in this browser \(QuotaExceededError/);
    assert.match(said, /quarn has closed/);
    assert.equal(await storedSettings(page), null);

    await page.evaluate(() => { Storage.prototype.setItem = window.realSetItem; });
    await tap(page, 'Enter');  // starts it again
    assert.equal(await page.evaluate(() => window.quarn.running()), true);
    await quit(page);
    said = await statusText(page);
    assert.match(said, /the settings are kept again/);
    assert.match(said, /quarn has closed/);
    assert.match(await storedSettings(page) ?? '', /^played0=0$/m);
    assert.deepEqual(problems, []);
  });
});

// A second tab of the page: waits with "Play here" until the player takes
// the game there.
async function secondTab(browser, url) {
  const tab = await browser.newPage();
  await tab.goto(url, { waitUntil: 'load' });
  await tab.waitForFunction(() => {
    const b = document.getElementById('play-here');
    return b && !b.hidden;
  }, { timeout: 30000 });
  return tab;
}

test('one tab plays at a time: the second offers to play there, and the first saves and stops', async () => {
  await withPage(async ({ page, problems, url, browser }) => {
    const first = await win(page);
    assert.deepEqual([first.played[0], first.won[0]], [1, 1]);

    const tab = await secondTab(browser, url);
    assert.match(await statusText(tab), /quarn is open in another tab/);
    assert.equal(await tab.evaluate(() => window.quarn.running()), false, 'not started');
    assert.equal(await page.evaluate(() => window.quarn.running()), true);

    // Play here: the first tab saves its win and stops; this one has it.
    await tab.bringToFront();
    await tab.click('#play-here');
    await tab.evaluate(() => window.quarn.ready);
    let s = await state(tab);
    assert.deepEqual([s.played[0], s.won[0]], [1, 1]);
    await page.bringToFront();
    await page.waitForFunction(() => !document.getElementById('play-here').hidden);
    assert.match(await statusText(page), /now played in another tab/);
    assert.equal(await page.evaluate(() => window.quarn.running()), false);
    // The panel says so too, where a phone shows no status line.
    assert.match(await page.$eval('#closed', (e) => (e.hidden ? '' : e.textContent)), /played in another tab/);
    await tap(page, 'Enter');  // no key starts it again here
    assert.equal(await page.evaluate(() => window.quarn.running()), false);

    // A second win there, saved by Back.
    await tab.bringToFront();
    const second = await win(tab);
    assert.deepEqual([second.played[0], second.won[0]], [2, 2]);
    await tap(tab, 'Escape');  // the win's message
    await tap(tab, 'Escape');
    assert.equal(await tab.evaluate(() => window.quarn.running()), false);

    // The first tab takes it back and goes on from there.
    await page.bringToFront();
    await page.click('#play-here');
    await page.waitForFunction(() => window.quarn.running());
    assert.equal(await page.$eval('#closed', (e) => e.hidden), true);
    s = await state(page);
    assert.deepEqual([s.played[0], s.won[0]], [2, 2]);
    await tab.bringToFront();
    await tab.waitForFunction(() => !document.getElementById('play-here').hidden);

    // Both go; the one that no longer plays writes nothing as it goes.
    await tab.close({ runBeforeUnload: true });
    await page.close({ runBeforeUnload: true });
    const last = await browser.newPage();
    await last.goto(url, { waitUntil: 'load' });
    await last.waitForFunction(() => window.quarn !== undefined);
    await last.evaluate(() => window.quarn.ready);
    s = await state(last);
    assert.deepEqual([s.played[0], s.won[0]], [2, 2]);
    assert.deepEqual(problems, []);
  });
});

test('the waiting tab starts nothing before Play here: its message stays, the records come whole', async () => {
  await withPage(async ({ page, problems, url, browser }) => {
    const won = await win(page);
    assert.deepEqual([won.played[0], won.won[0]], [1, 1]);
    const tab = await secondTab(browser, url);
    await tab.bringToFront();
    // As switching away from the tab and back, then keys, a key on screen
    // and a click on the panel there.
    await tab.evaluate(() => {
      dispatchEvent(new Event('blur'));
      dispatchEvent(new Event('focus'));
    });
    await tap(tab, 'Enter');
    await tap(tab, 'Shift');
    await tab.click('#panel');
    await tab.click('#options-fold summary');
    await tab.click('#pad-toggle');
    await tab.click('#pad button[data-key="ok"]');
    assert.match(await statusText(tab), /quarn is open in another tab/);
    assert.equal(await tab.evaluate(() => window.quarn.running()), false, 'no game before the lock');
    assert.equal(await page.evaluate(() => window.quarn.running()), true);

    // Play here: the records the first tab saves are the ones played on.
    await tab.click('#play-here');
    await tab.evaluate(() => window.quarn.ready);
    let s = await state(tab);
    assert.deepEqual([s.phase, s.played[0], s.won[0], s.best[0]],
                     [0, 1, 1, won.best[0]]);
    await tap(tab, 'Escape');  // quits, and saves
    assert.equal(await tab.evaluate(() => window.quarn.running()), false);
    await reloaded(tab);
    s = await state(tab);
    assert.deepEqual([s.played[0], s.won[0], s.best[0]], [1, 1, won.best[0]]);
    assert.deepEqual(problems, []);
  });
});

// Another tab may take the game while this one is still setting up (its
// fonts on their way): this one then plays no game of its own, whose saves
// would go nowhere, until Play here brings it back.
test('a tab another takes before its first game starts none, and plays once taken back', async () => {
  await withPage(async ({ page: other, problems, url, browser }) => {
    await other.close();
    const tab = await browser.newPage();
    tab.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    // The fonts from the network, held there, not from what the service
    // worker keeps.
    await tab.setBypassServiceWorker(true);
    await tab.setRequestInterception(true);
    const fonts = [];
    tab.on('request', (r) => (r.url().endsWith('.ttf') ? fonts.push(r) : r.continue()));
    await tab.goto(url, { waitUntil: 'domcontentloaded' });
    // It holds the game, and waits for its fonts.
    await tab.waitForFunction(async () => (await navigator.locks.query()).held.length === 1);
    await tab.waitForFunction(() => window.quarn !== undefined);

    const second = await secondTab(browser, url);
    await second.bringToFront();
    await second.click('#play-here');
    await second.evaluate(() => window.quarn.ready);
    assert.equal(await second.evaluate(() => window.quarn.running()), true);

    assert.ok(fonts.length > 0, 'the fonts are held');
    assert.equal(await tab.$eval('#panel', (c) => c.dataset.state ?? 'setting up'), 'setting up');
    for (const r of fonts) await r.continue();
    await tab.evaluate(() => window.quarn.ready);
    assert.equal(await tab.evaluate(() => window.quarn.running()), false, 'no game in the tab that gave way');
    assert.match(await tab.$eval('#closed', (e) => (e.hidden ? '' : e.textContent)), /played in another tab/);

    await tab.bringToFront();
    await tab.click('#play-here');
    await tab.waitForFunction(() => window.quarn.running());
    assert.equal(await tab.$eval('#closed', (e) => e.hidden), true);
    await second.bringToFront();
    await second.waitForFunction(() => !window.quarn.running());
    assert.deepEqual(problems, []);
  });
});
