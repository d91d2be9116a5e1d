// A short game played with real key events, held as a player holds them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { sleep, withPage } from './harness.mjs';

const state = (page) => page.evaluate(() => window.quarn.state());

// A key pressed and let go as a person does.
async function tap(page, key) {
  await page.keyboard.down(key);
  await sleep(30);
  await page.keyboard.up(key);
  await sleep(20);
}

async function hold(page, key, ms) {
  await page.keyboard.down(key);
  await sleep(ms);
  await page.keyboard.up(key);
  await sleep(20);
}

// Walks the cursor to (x, y) with the arrow keys.
async function walkTo(page, x, y) {
  let s = await state(page);
  while (s.cursor[0] !== x) {
    await tap(page, s.cursor[0] < x ? 'ArrowRight' : 'ArrowLeft');
    s = await state(page);
  }
  while (s.cursor[1] !== y) {
    await tap(page, s.cursor[1] < y ? 'ArrowDown' : 'ArrowUp');
    s = await state(page);
  }
}

test('open, flag by holding OK, the menu, and a new game by holding Menu', async () => {
  await withPage(async ({ page, problems }) => {
    let s = await state(page);
    assert.deepEqual([s.phase, s.cursor], [0, [4, 4]]);

    await tap(page, 'ArrowRight');
    await tap(page, 'Enter');
    s = await state(page);
    assert.equal(s.phase, 1, 'the first opening starts the game');
    assert.match(s.board[4][5], /[0-8]/);

    // A closed cell, flagged by holding OK past the 550 ms long press.
    const closed = [];
    s.board.forEach((row, y) => [...row].forEach((c, x) => c === '.' && closed.push([x, y])));
    const [fx, fy] = closed[0];
    await walkTo(page, fx, fy);
    await hold(page, 'Enter', 700);
    s = await state(page);
    assert.equal(s.board[fy][fx], 'F');
    assert.equal(s.flags, 1);
    // A short OK on a flag opens nothing.
    await tap(page, 'Space');
    assert.equal((await state(page)).board[fy][fx], 'F');

    // The menu: New game is highlighted; down to the difficulties, into
    // them, down to Intermediate, OK.
    await tap(page, 'm');
    for (const key of ['ArrowDown', 'ArrowRight', 'ArrowDown', 'Enter']) await tap(page, key);
    s = await state(page);
    assert.deepEqual([s.difficulty, s.cols, s.rows, s.mines, s.phase], [1, 16, 16, 40, 0]);
    assert.equal(s.flags, 0);

    // A game under way, then Menu held: a new game, and no menu in the way.
    await tap(page, 'Enter');
    assert.equal((await state(page)).phase, 1);
    await hold(page, 'KeyM', 700);
    s = await state(page);
    assert.equal(s.phase, 0);
    assert.equal(s.difficulty, 1);
    assert.ok(s.board.every((row) => /^\.+$/.test(row)), 'every cell is closed again');
    const before = s.cursor[0];
    await tap(page, 'ArrowLeft');
    assert.equal((await state(page)).cursor[0], before - 1, 'keys reach the board, not a menu');
    assert.deepEqual(problems, []);
  });
});

test('a held arrow repeats on the reader\'s timing; the browser\'s own repeats are ignored', async () => {
  await withPage(async ({ page }) => {
    const start = (await state(page)).cursor;
    // When the page saw the key go down and up, as the game is told.
    await page.evaluate(() => {
      window.seen = [];
      addEventListener('keydown', (e) => e.repeat || window.seen.push(e.timeStamp), true);
      addEventListener('keyup', (e) => window.seen.push(e.timeStamp), true);
    });
    // Down, the browser's auto-repeat twice, and up after about 700 ms.
    await page.keyboard.down('ArrowDown');
    await sleep(250);
    await page.keyboard.down('ArrowDown');
    await sleep(250);
    await page.keyboard.down('ArrowDown');
    await sleep(200);
    await page.keyboard.up('ArrowDown');
    await sleep(20);
    const [down, up] = await page.evaluate(() => window.seen);
    const held = up - down;
    // The press, then a repeat at 600 ms and every 150 ms after.
    const repeats = held < 600 ? 0 : 1 + Math.floor((held - 600) / 150);
    assert.ok(repeats >= 1, `held ${held} ms`);
    const s = await state(page);
    assert.deepEqual(s.cursor, [start[0], start[1] + 1 + repeats], `held ${held} ms`);
  });
});

test('Back asks before quitting a game under way; the page offers to start again', async () => {
  await withPage(async ({ page, problems }) => {
    await tap(page, 'Enter');
    assert.equal((await state(page)).phase, 1);
    await tap(page, 'Escape');
    // The quit dialog: its first button quits.
    await tap(page, 'Enter');
    assert.equal(await page.evaluate(() => window.quarn.running()), false);
    assert.match(await page.$eval('#status', (e) => e.textContent), /closed/);
    await tap(page, 'ArrowUp');
    assert.equal(await page.evaluate(() => window.quarn.running()), true);
    assert.equal((await state(page)).phase, 0);
    assert.deepEqual(problems, []);
  });
});
