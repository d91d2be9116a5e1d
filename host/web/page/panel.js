// The panel on the canvas: fitted to the window, painted where it changed.
import { clock } from './clock.js';
import { game } from './game.js';

export const canvas = document.getElementById('panel');
export const ctx = canvas.getContext('2d');
const play = document.getElementById('play');
const pad = document.getElementById('pad');
const intro = document.getElementById('intro');
const stage = document.getElementById('stage');

// The largest scale at which the panel is whole in the window with the
// keys on screen. The rest goes beside it where that costs the panel
// nothing (a wide window then shows all without scrolling), else the title
// above it and the rest under it.
const SIDE_WIDTH = 320, GAP = 8, MARGIN = 8;
export function fitCanvas() {
  const { opts } = game;
  const w = canvas.width, h = canvas.height;
  const dpr = window.devicePixelRatio || 1;
  // The body's width: the root's leaves out no scrollbar gutter.
  const roomW = Math.min(document.documentElement.clientWidth, document.body.clientWidth) - 2 * MARGIN;
  const roomH = window.innerHeight - 2 * MARGIN;
  const padH = pad.hidden ? 0 : pad.getBoundingClientRect().height + GAP;
  // The title's height above the panel.
  const wasBeside = play.classList.contains('beside');
  play.classList.remove('beside');
  const introH = intro.getBoundingClientRect().height + GAP;
  play.classList.toggle('beside', wasBeside);
  const fit = (rw, rh) => Math.max(0.01, Math.min(rw / w, rh / h));
  const under = fit(roomW, roomH - padH - introH);
  const side = fit(roomW - SIDE_WIDTH - GAP, roomH);
  let s = Number(opts.scale);
  let beside;
  if (opts.scale === 'fit') {
    beside = side >= under;
    s = beside ? side : under;
    // Whole device pixels per panel pixel where that costs little.
    const dev = s * dpr;
    if (dev >= 1 && dev - Math.floor(dev) < 0.05) s = Math.floor(dev) / dpr;
  } else {
    beside = roomW >= w * s + SIDE_WIDTH + GAP;
  }
  play.classList.toggle('beside', beside);
  // Sizes in whole device pixels, never larger than the room.
  const cssW = Math.max(1, Math.floor(w * s * dpr)) / dpr;
  const cssH = Math.max(1, Math.floor(h * s * dpr)) / dpr;
  canvas.style.width = `${cssW}px`;
  canvas.style.height = `${cssH}px`;
  // The note over a closed game grows with the panel.
  stage.style.fontSize = `${Math.max(13, Math.min(28, Math.round(cssW / 20)))}px`;
  // Enlarged, each panel pixel stays a sharp block; shrunk, neighbours blend.
  canvas.style.imageRendering = s * dpr >= 1 ? 'pixelated' : 'auto';
}

// A point of the page (an event's clientX, clientY) in panel pixels, as
// the panel is shown now.
export function toPanel(clientX, clientY) {
  const r = canvas.getBoundingClientRect();
  const x = Math.floor(((clientX - r.left) * canvas.width) / r.width);
  const y = Math.floor(((clientY - r.top) * canvas.height) / r.height);
  return [x, y];
}

export function panelImage() {
  const { M } = game;
  const w = M._web_width(), h = M._web_height();
  const ptr = M._web_panel_rgba();
  return new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer, ptr, w * h * 4), w, h);
}

let paintAsked = false;

// Only the rectangles that changed since the last paint go to the canvas.
export function paint() {
  const { M } = game;
  paintAsked = false;
  const w = M._web_width(), h = M._web_height();
  if (canvas.width !== w || canvas.height !== h) {
    canvas.width = w;
    canvas.height = h;
    fitCanvas();
  }
  const n = M._web_paint(clock.now());
  if (n < 0) {
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, w, h);
    return;
  }
  if (n === 0) return;
  const image = panelImage();
  const rects = new Int32Array(M.HEAPU8.buffer, M._web_paint_rects(), n * 4);
  for (let i = 0; i < n; ++i) {
    ctx.putImageData(image, 0, 0, rects[4 * i], rects[4 * i + 1], rects[4 * i + 2], rects[4 * i + 3]);
  }
}

export function askPaint() {
  if (paintAsked) return;
  paintAsked = true;
  requestAnimationFrame(paint);
}

// A new size, a turn, a scrollbar: fitted again, only when the room
// changed (the fit itself resizes the page).
let room = '';
function refit() {
  const now = `${document.body.clientWidth}x${innerHeight}x${devicePixelRatio}`;
  if (!game.M || now === room) return;
  room = now;
  fitCanvas();
}
addEventListener('resize', refit);
addEventListener('orientationchange', refit);
if (window.visualViewport) visualViewport.addEventListener('resize', refit);
if (window.ResizeObserver) new ResizeObserver(refit).observe(document.body);
