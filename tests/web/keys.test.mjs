// Games played with real key events and with the keys on screen, held as
// a player holds them, on the page's clock that the test moves.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { withPage } from './harness.mjs';

const state = (page) => page.evaluate(() => window.quarn.state());
const advance = (page, ms) => page.evaluate((t) => window.quarn.advance(t), ms);

// The PC's keys: a key pressed, held for ms on the page's clock, let go.
function keyboard(page) {
  return {
    async hold(key, ms) {
      await page.keyboard.down(key);
      await advance(page, ms);
      await page.keyboard.up(key);
      await advance(page, 20);
    },
    tap(key) { return this.hold(key, 30); },
  };
}

// The keys on screen, pressed by touch (or the mouse) where they are.
function touchPad(page) {
  return {
    async hold(key, ms) {
      const button = await page.$(`#pad button[data-key="${key}"]`);
      assert.ok(button, `a key on screen named ${key}`);
      const box = await button.boundingBox();
      const x = box.x + box.width / 2, y = box.y + box.height / 2;
      await page.touchscreen.touchStart(x, y);
      await advance(page, ms);
      await page.touchscreen.touchEnd();
      await advance(page, 20);
    },
    tap(key) { return this.hold(key, 30); },
  };
}

const PC_KEYS = { up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight',
                  ok: 'Enter', menu: 'KeyM', back: 'Escape' };

// Walks the cursor to (x, y) with the arrows.
async function walkTo(page, keys, names, x, y) {
  let s = await state(page);
  while (s.cursor[0] !== x) {
    await keys.tap(names[s.cursor[0] < x ? 'right' : 'left']);
    s = await state(page);
  }
  while (s.cursor[1] !== y) {
    await keys.tap(names[s.cursor[1] < y ? 'down' : 'up']);
    s = await state(page);
  }
}

// Open, a flag by a long OK, the menu to Intermediate, then a new board by
// a long Menu: the same game by the PC's keys and by the keys on screen.
async function playAGame(page, keys, names) {
  let s = await state(page);
  assert.deepEqual([s.phase, s.cursor], [0, [4, 4]]);

  await keys.tap(names.right);
  await keys.tap(names.ok);
  s = await state(page);
  assert.equal(s.phase, 1, 'the first opening starts the game');
  assert.match(s.board[4][5], /[0-8]/);

  // A closed cell, flagged by holding OK past the long press.
  const closed = [];
  s.board.forEach((row, y) => [...row].forEach((c, x) => c === '.' && closed.push([x, y])));
  const [fx, fy] = closed[0];
  await walkTo(page, keys, names, fx, fy);
  await keys.hold(names.ok, 700);
  s = await state(page);
  assert.equal(s.board[fy][fx], 'F');
  assert.equal(s.flags, 1);
  // A short OK on a flag opens nothing.
  await keys.tap(names.ok);
  assert.equal((await state(page)).board[fy][fx], 'F');

  // The menu: New game is highlighted; down to the difficulties, into
  // them, down to Intermediate, OK.
  await keys.tap(names.menu);
  for (const key of ['down', 'right', 'down', 'ok']) await keys.tap(names[key]);
  s = await state(page);
  assert.deepEqual([s.difficulty, s.cols, s.rows, s.mines, s.phase], [1, 16, 16, 40, 0]);
  assert.equal(s.flags, 0);

  // A game under way, then Menu held: a new board, and no menu in the way.
  await keys.tap(names.ok);
  assert.equal((await state(page)).phase, 1);
  await keys.hold(names.menu, 700);
  s = await state(page);
  assert.equal(s.phase, 0);
  assert.equal(s.difficulty, 1);
  assert.ok(s.board.every((row) => /^\.+$/.test(row)), 'every cell is closed again');
  const before = s.cursor[0];
  await keys.tap(names.left);
  assert.equal((await state(page)).cursor[0], before - 1, 'keys reach the board, not a menu');
}

test('open, flag by holding OK, the menu, and a new game by holding Menu', async () => {
  await withPage(async ({ page, problems }) => {
    await playAGame(page, keyboard(page), PC_KEYS);
    assert.deepEqual(problems, []);
  });
});

test('on a phone, a whole game by touch on the keys on screen, the panel whole in the window', async () => {
  const phone = { width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
  await withPage(async ({ page, problems }) => {
    const names = Object.fromEntries(Object.keys(PC_KEYS).map((k) => [k, k]));
    await playAGame(page, touchPad(page), names);
    // A game under way, Back, then the quit dialog's first button quits.
    await touchPad(page).tap('ok');
    await touchPad(page).tap('back');
    await touchPad(page).tap('ok');
    assert.equal(await page.evaluate(() => window.quarn.running()), false);
    // A key on screen starts it again.
    await touchPad(page).tap('ok');
    assert.equal(await page.evaluate(() => window.quarn.running()), true);
    const whole = await page.evaluate(() => {
      const r = document.getElementById('panel').getBoundingClientRect();
      const p = document.getElementById('pad').getBoundingClientRect();
      return r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight &&
             p.bottom <= innerHeight && document.documentElement.scrollWidth <= innerWidth;
    });
    assert.ok(whole, 'the panel and the keys are whole in the window');
    const names2 = await page.$$eval('#pad button', (bs) => bs.map((b) => b.getAttribute('aria-label')));
    assert.deepEqual(names2.sort(), ['Back', 'Down', 'Left', 'Menu', 'OK', 'Right', 'Up']);
    assert.deepEqual(problems, []);
  }, '', { viewport: phone });
});

test('the mouse on a key on screen is that key held; the toggle shows the keys', async () => {
  await withPage(async ({ page, problems }) => {
    assert.equal(await page.$eval('#pad', (e) => e.hidden), true, 'no touch: hidden at first');
    await page.click('#options-fold summary');
    await page.click('#pad-toggle');
    assert.equal(await page.$eval('#pad', (e) => e.hidden), false);
    const start = (await state(page)).cursor;
    const box = await (await page.$('#pad button[data-key="down"]')).boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await advance(page, 600 + 150 * 2 + 10);
    await page.mouse.up();
    await advance(page, 500);
    // The press, then repeats at 600, 750 and 900 ms.
    assert.deepEqual((await state(page)).cursor, [start[0], start[1] + 4]);
    assert.deepEqual(problems, []);
  });
});

test('a held arrow repeats on the reader\'s timing; the browser\'s own repeats are ignored', async () => {
  await withPage(async ({ page }) => {
    const start = (await state(page)).cursor;
    // Down, the browser's auto-repeat twice, and up after 700 ms: the
    // press and one repeat, at 600 ms.
    await page.keyboard.down('ArrowDown');
    await advance(page, 250);
    await page.keyboard.down('ArrowDown');
    await advance(page, 250);
    await page.keyboard.down('ArrowDown');
    await advance(page, 200);
    await page.keyboard.up('ArrowDown');
    await advance(page, 500);
    assert.deepEqual((await state(page)).cursor, [start[0], start[1] + 2]);
  });
});

test('Back asks before quitting a game under way; the page offers to start again', async () => {
  await withPage(async ({ page, problems }) => {
    const keys = keyboard(page);
    await keys.tap('Enter');
    assert.equal((await state(page)).phase, 1);
    await keys.tap('Escape');
    // The quit dialog: its first button quits.
    await keys.tap('Enter');
    assert.equal(await page.evaluate(() => window.quarn.running()), false);
    assert.match(await page.$eval('#closed', (e) => (e.hidden ? '' : e.textContent)), /closed/);
    await keys.tap('ArrowUp');
    assert.equal(await page.evaluate(() => window.quarn.running()), true);
    assert.equal((await state(page)).phase, 0);
    assert.deepEqual(problems, []);
  });
});
