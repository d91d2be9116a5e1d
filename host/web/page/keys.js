// The PC's keys and the keys on screen: one path to the game, as reader
// keys held from the moment they went down. After a quit, any key starts
// the game again.
import { clock } from './clock.js';
import { game, typing } from './game.js';
import { restart, settle } from './drive.js';
import { canvas, fitCanvas } from './panel.js';
import { savePng } from './screenshot.js';

const pad = document.getElementById('pad');
const padToggle = document.getElementById('pad-toggle');

const keyIds = new Map();
function keyId(name) {
  if (!keyIds.has(name)) keyIds.set(name, keyIds.size + 1);
  return keyIds.get(name);
}

function keyDown(name, code, t) {
  const { M } = game;
  if (M._web_app_closed() === 1) {
    restart();
    return;
  }
  M._web_key(1, keyId(name), code, t);
  settle();
}

function keyUp(name, t) {
  if (!keyIds.has(name)) return;
  game.M._web_key(0, keyId(name), 0, t);
  settle();
}

addEventListener('keydown', (e) => {
  const { M } = game;
  if (!game.started || (e.target && typing(e.target)) || e.ctrlKey || e.altKey || e.metaKey) return;
  if (e.code === 'F12' || e.code === 'F5') {
    e.preventDefault();
    if (e.repeat) return;
    if (e.code === 'F12') savePng();
    else M._web_turn(clock.eventTime(e));
    settle();
    return;
  }
  const code = M.ccall('web_reader_key', 'number', ['string', 'string'], [e.code, e.key]);
  if (code) e.preventDefault();
  if (e.repeat) return;  // the reader's own repeat comes from the game's side
  if (M._web_app_closed() === 1) {
    // Any key starts it again, Shift or a letter too.
    if (e.code !== 'Tab') restart();
    return;
  }
  if (code) keyDown(`kb:${e.code}`, code, clock.eventTime(e));
});

addEventListener('keyup', (e) => {
  if (game.started) keyUp(`kb:${e.code}`, clock.eventTime(e));
});

// Keys held when the page loses the keyboard are let go, as the window does.
addEventListener('blur', () => {
  if (!game.started) return;
  game.M._web_release_keys(clock.now());
  settle();
});

// The keys on screen: a pointer held on one is that reader key held.
export function wirePad() {
  const { M } = game;
  for (const b of pad.querySelectorAll('button[data-key]')) {
    const name = `pad:${b.dataset.key}`;
    const code = M.ccall('web_pad_key', 'number', ['string'], [b.dataset.key]);
    const up = (e) => {
      if (!b.classList.contains('down')) return;
      b.classList.remove('down');
      keyUp(name, clock.eventTime(e));
    };
    b.addEventListener('pointerdown', (e) => {
      if (!game.started || e.button > 0) return;
      e.preventDefault();
      b.setPointerCapture?.(e.pointerId);
      b.classList.add('down');
      keyDown(name, code, clock.eventTime(e));
    });
    b.addEventListener('pointerup', up);
    b.addEventListener('pointercancel', up);
    b.addEventListener('lostpointercapture', up);
    // A click with no pointer (a screen reader's): a short press. The
    // buttons take no focus, so the keyboard's keys never reach them.
    b.addEventListener('click', (e) => {
      if (e.detail !== 0 || !game.started) return;
      keyDown(name, code, clock.now());
      keyUp(name, clock.now());
    });
    b.addEventListener('contextmenu', (e) => e.preventDefault());
  }
}

export function showPad(on) {
  pad.hidden = !on;
  padToggle.setAttribute('aria-pressed', String(on));
  if (game.M) fitCanvas();
}
padToggle.addEventListener('click', () => showPad(pad.hidden));

// A click anywhere but in a field that takes typing gives the keys back
// to the game.
addEventListener('click', (e) => {
  if (!game.M) return;
  if (!typing(e.target) && !pad.contains(e.target)) canvas.focus({ preventScroll: true });
});
for (const name of ['lang', 'panel']) {
  document.getElementById('options').elements[name].addEventListener(
    'change', () => canvas.focus({ preventScroll: true }));
}
canvas.addEventListener('focus', () => canvas.classList.add('focused'));
canvas.addEventListener('blur', () => canvas.classList.remove('focused'));
