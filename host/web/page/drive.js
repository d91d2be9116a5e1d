// Driving the game: nothing waits. After every call into the game the page
// keeps a save, shows what changed and sets a timer for when the next
// thing is due. Once the game has closed, the panel says so.
import { clock } from './clock.js';
import { DATA, game, say, touchDevice } from './game.js';
import { showLanguage } from './options.js';
import { askPaint } from './panel.js';

const closed = document.getElementById('closed');
let timer = 0;
let savesSeen = 0;
let closedShown = false;

// The saves the game made so far are kept (the start's own need none).
export function savesKept() {
  savesSeen = game.M._web_saves();
}

// A save the game made is written to the browser's storage before the
// game goes on (or the page goes away). What became of it, or ''.
export function keepSaves(leaving = false) {
  const { M } = game;
  const saves = M._web_saves();
  if (saves === savesSeen) return '';
  savesSeen = saves;
  return leaving ? M.persistNow(DATA) : M.persist(DATA);
}

function step() {
  timer = 0;
  settle(game.M._web_step(clock.now()));
}

// What the panel says over a game that has closed: why, when another tab
// took it, and how to start it again.
function showClosed() {
  const [head, how] = closed.children;
  if (game.elsewhere) {
    head.textContent = 'quarn is played in another tab.';
    how.textContent = 'The Play here button brings it back.';
  } else {
    head.textContent = 'quarn has closed.';
    how.textContent = touchDevice() ? 'Tap the panel or a key to start it again.'
                                    : 'Click the panel or press a key to start it again.';
  }
  closed.hidden = false;
}

// After every call into the game. wake: what web_step gave, if it was called.
export function settle(wake) {
  const { M } = game;
  if (!game.started) return;
  if (wake === undefined) wake = M._web_step(clock.now());
  const note = keepSaves();
  const running = M._web_app_closed() !== 1;
  if (!running && !closedShown) {
    closedShown = true;
    showClosed();
    // A note on the quit's own save says what it is about.
    if (note) say(`${note}. quarn has closed.`);
  } else if (note) {
    say(note);
  }
  if (running) showLanguage();
  if (timer) clock.clearTimer(timer);
  timer = 0;
  if (wake >= 0) timer = clock.setTimer(step, Math.max(0, wake - clock.now()));
  askPaint();
}

// Another tab takes the game: this one closes it, which saves.
export function stopForOtherTab() {
  game.elsewhere = true;
  game.M._web_close(clock.now());
  settle();
  showClosed();
}

// A game runs (again): nothing over the panel.
export function hideClosed() {
  closedShown = false;
  closed.hidden = true;
}

export function restart() {
  if (!game.started || game.elsewhere) return;
  hideClosed();
  say('');
  game.M._web_restart(clock.now());
  settle();
}
