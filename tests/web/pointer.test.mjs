// Play on the panel itself: a tap or a click opens a cell, a long press or
// a right click marks it, on the page's clock that the test moves. The
// test knows the mines from the game's state once the first opening has
// placed them.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { withPage } from './harness.mjs';

const phone = { width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
const laptop = { width: 1366, height: 768 };

const state = (page) => page.evaluate(() => window.quarn.state());
const advance = (page, ms) => page.evaluate((t) => window.quarn.advance(t), ms);
const LONG = 700;  // past the app's long press

// A point of the panel (in its own pixels, as it is shown) in the window.
async function onPanel(page, px, py) {
  return page.evaluate(([x, y]) => {
    const c = document.getElementById('panel');
    const r = c.getBoundingClientRect();
    return { x: r.left + ((x + 0.5) * r.width) / c.width, y: r.top + ((y + 0.5) * r.height) / c.height };
  }, [px, py]);
}

function cellCentre(s, cx, cy) {
  const { board_x: bx, board_y: by, cell_size: size } = s.layout;
  return [bx + cx * size + Math.floor(size / 2), by + cy * size + Math.floor(size / 2)];
}

// Does `act` and waits until the page has taken the pointer event `type`
// it causes: the input reaches the page on its own time, and a clock moved
// before it arrives would make a short press long or a long one short.
async function taken(page, type, act) {
  await page.evaluate((t) => {
    window.quarnTaken = new Promise((done) =>
      document.addEventListener(t, () => done(), { once: true }));
  }, type);
  await act();
  await page.evaluate(() => window.quarnTaken);
}

// A finger on the touch screen.
function finger(page) {
  return {
    async press(x, y, ms) {
      await taken(page, 'pointerdown', () => page.touchscreen.touchStart(x, y));
      await advance(page, ms);
      await taken(page, 'pointerup', () => page.touchscreen.touchEnd());
      await advance(page, 20);
    },
    open(x, y) { return this.press(x, y, 40); },
    mark(x, y) { return this.press(x, y, LONG); },
  };
}

// The mouse: a left click opens, a right click marks.
function mouse(page) {
  return {
    async click(x, y, button) {
      await page.mouse.move(x, y);
      await taken(page, 'pointerdown', () => page.mouse.down({ button }));
      await advance(page, 40);
      await taken(page, 'pointerup', () => page.mouse.up({ button }));
      await advance(page, 20);
    },
    open(x, y) { return this.click(x, y, 'left'); },
    mark(x, y) { return this.click(x, y, 'right'); },
  };
}

async function at(page, s, cx, cy) {
  const [px, py] = cellCentre(s, cx, cy);
  return onPanel(page, px, py);
}

// A Beginner game from its first opening to a win, by the pointer alone:
// two mines marked, one of them through the marks' whole round, then
// every safe cell opened.
async function playToWin(page, pointer) {
  let s = await state(page);
  assert.deepEqual([s.phase, s.cols, s.rows, s.mines], [0, 9, 9, 10]);
  let p = await at(page, s, 1, 2);
  await pointer.open(p.x, p.y);
  s = await state(page);
  assert.equal(s.phase, 1, 'the first tap starts the game');
  assert.deepEqual(s.cursor, [1, 2], 'the cursor goes to the cell tapped');
  assert.match(s.board[2][1], /[0-8]/, 'and opens it');
  const mines = new Set(s.mine_at);
  assert.equal(mines.size, 10);

  const cell = (i) => [i % s.cols, Math.floor(i / s.cols)];
  const [m1, m2] = [...mines].map(cell);
  p = await at(page, s, ...m1);
  await pointer.mark(p.x, p.y);
  s = await state(page);
  assert.equal(s.board[m1[1]][m1[0]], 'F', 'marked: a flag');
  assert.equal(s.flags, 1);
  // The round of marks, as a long OK goes: flag, "?" where the game asks
  // for it, none, then a flag again.
  const round = s.question ? ['?', '.', 'F'] : ['.', 'F'];
  for (const mark of round) {
    await pointer.mark(p.x, p.y);
    s = await state(page);
    assert.equal(s.board[m1[1]][m1[0]], mark);
  }
  // A tap on a flag opens nothing.
  await pointer.open(p.x, p.y);
  s = await state(page);
  assert.equal(s.board[m1[1]][m1[0]], 'F');
  assert.equal(s.phase, 1);
  p = await at(page, s, ...m2);
  await pointer.mark(p.x, p.y);
  s = await state(page);
  assert.equal(s.board[m2[1]][m2[0]], 'F');
  assert.equal(s.flags, 2);

  for (let taps = 0; s.phase === 1; ++taps) {
    assert.ok(taps < 81, 'the game ends before every cell has been tapped');
    let next = null;
    s.board.forEach((row, y) => [...row].forEach((c, x) => {
      if (!next && c === '.' && !mines.has(y * s.cols + x)) next = [x, y];
    }));
    p = await at(page, s, ...next);
    await pointer.open(p.x, p.y);
    s = await state(page);
    assert.deepEqual(s.cursor, next);
    assert.match(s.board[next[1]][next[0]], /[0-8]/, `${next} opened`);
  }
  assert.equal(s.phase, 2, 'won');
  assert.equal(s.board[m1[1]][m1[0]], 'F');
  assert.equal(s.board[m2[1]][m2[0]], 'F');
  assert.equal(s.safe_left, 0);
}

test('on a phone, a Beginner game won by touch on the panel alone, flags by long press', async () => {
  await withPage(async ({ page, problems }) => {
    await playToWin(page, finger(page));
    assert.deepEqual(problems, []);
  }, '', { viewport: phone });
});

test('on a laptop, a Beginner game won by the mouse alone, flags by right click', async () => {
  await withPage(async ({ page, problems }) => {
    await playToWin(page, mouse(page));
    assert.deepEqual(problems, []);
  }, '', { viewport: laptop });
});

test('the panel is the game\'s to touch: no browser menu, no scrolling or selection on it', async () => {
  await withPage(async ({ page }) => {
    const seen = await page.evaluate(() => {
      const c = document.getElementById('panel');
      const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 });
      c.dispatchEvent(e);
      return { menu: !e.defaultPrevented, touchAction: getComputedStyle(c).touchAction };
    });
    assert.deepEqual(seen, { menu: false, touchAction: 'none' });
  }, '', { viewport: phone });
});

// A touch the browser takes away (a scroll, a system gesture) is no long
// press: nothing is marked when its time comes.
test('a touch cancelled before the long press marks nothing and opens nothing', async () => {
  await withPage(async ({ page, problems }) => {
    let s = await state(page);
    const p = await at(page, s, 2, 2);
    const cdp = await page.createCDPSession();
    await taken(page, 'pointerdown', () =>
      cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y }] }));
    await advance(page, 300);
    await taken(page, 'pointercancel', () =>
      cdp.send('Input.dispatchTouchEvent', { type: 'touchCancel', touchPoints: [] }));
    await advance(page, LONG);
    s = await state(page);
    assert.equal(s.board[2][2], '.');
    assert.equal(s.phase, 0);
    // The next tap is a tap as any other.
    await finger(page).open(p.x, p.y);
    assert.match((await state(page)).board[2][2], /[0-8]/);
    assert.deepEqual(problems, []);
  }, '', { viewport: phone });
});

test('after a turn a click reaches the cell under it; the bar\'s close button closes the game', async () => {
  await withPage(async ({ page, problems }) => {
    await page.keyboard.press('F5');
    await advance(page, 300);
    let s = await state(page);
    assert.ok(s.layout.screen_w > s.layout.screen_h, 'landscape');
    const p = await at(page, s, 7, 1);
    await mouse(page).open(p.x, p.y);
    s = await state(page);
    assert.deepEqual(s.cursor, [7, 1]);
    assert.match(s.board[1][7], /[0-8]/);
    assert.deepEqual(problems, []);
  }, '', { viewport: laptop });
  await withPage(async ({ page, problems }) => {
    // The bar's last button is Back's; on a fresh board it closes the game.
    const s = await state(page);
    const { button_x: xs, button_y: y, button_w: w, button_h: h } = s.layout;
    const p = await onPanel(page, xs[xs.length - 1] + Math.floor(w / 2), y + Math.floor(h / 2));
    await mouse(page).open(p.x, p.y);
    assert.equal(await page.evaluate(() => window.quarn.running()), false);
    assert.match(await page.$eval('#closed', (e) => e.textContent), /closed/);
    assert.deepEqual(problems, []);
  }, '', { viewport: laptop });
});

test('a tap on the quit dialog answers it as OK would: the game quits', async () => {
  await withPage(async ({ page, problems }) => {
    let s = await state(page);
    let p = await at(page, s, 4, 4);
    await finger(page).open(p.x, p.y);
    assert.equal((await state(page)).phase, 1);
    // Back on a game under way asks first.
    const back = await (await page.$('#pad button[data-key="back"]')).boundingBox();
    await finger(page).open(back.x + back.width / 2, back.y + back.height / 2);
    assert.equal(await page.evaluate(() => window.quarn.running()), true, 'the dialog asks');
    s = await state(page);
    p = await onPanel(page, Math.floor(s.layout.screen_w / 2), Math.floor(s.layout.screen_h / 2));
    await finger(page).open(p.x, p.y);
    assert.equal(await page.evaluate(() => window.quarn.running()), false);
    assert.match(await page.$eval('#closed', (e) => e.textContent), /closed/);
    assert.deepEqual(problems, []);
  }, '', { viewport: phone });
});
