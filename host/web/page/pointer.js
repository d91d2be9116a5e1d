// Touch and the mouse on the panel. The game plays them (a tap opens, a
// long press or a right click marks, a tap on a button or a message
// answers it); the page only says where, in panel pixels, and when. One
// pointer at a time: a second finger is not a second player.
import { clock } from './clock.js';
import { game } from './game.js';
import { restart, settle } from './drive.js';
import { canvas, toPanel } from './panel.js';

const PRIMARY = 0, SECONDARY = 1;
let held = null;  // the pointer id on the panel

canvas.addEventListener('pointerdown', (e) => {
  const { M } = game;
  if (!game.started || held !== null || (e.button !== 0 && e.button !== 2)) return;
  // No text selection, no compatibility mouse events; the keys still
  // come here.
  e.preventDefault();
  canvas.focus({ preventScroll: true });
  if (M._web_app_closed() === 1) {
    restart();
    return;
  }
  held = e.pointerId;
  canvas.setPointerCapture?.(e.pointerId);
  const [x, y] = toPanel(e.clientX, e.clientY);
  M._web_pointer_down(x, y, e.button === 2 ? SECONDARY : PRIMARY, clock.eventTime(e));
  settle();
});

canvas.addEventListener('pointerup', (e) => {
  if (e.pointerId !== held) return;
  held = null;
  const [x, y] = toPanel(e.clientX, e.clientY);
  game.M._web_pointer_up(x, y, clock.eventTime(e));
  settle();
});

// The pointer went away without a release: nothing is opened or marked
// for it.
function cancel(e) {
  if (e.pointerId !== held) return;
  held = null;
  game.M._web_pointer_cancel(clock.eventTime(e));
  settle();
}
canvas.addEventListener('pointercancel', cancel);
canvas.addEventListener('lostpointercapture', cancel);

// A right click and a long press are the game's, not the browser's menu.
canvas.addEventListener('contextmenu', (e) => e.preventDefault());

// The page lost the focus while the pointer was held: let go, as the keys are.
addEventListener('blur', () => {
  if (held === null) return;
  held = null;
  game.M._web_pointer_cancel(clock.now());
  settle();
});
