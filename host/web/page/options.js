// The window's options: from the address (?screen=hd&lang=ru&panel=strict&
// scale=2&flash=off&pad=on), else the defaults, checked against the game's
// choices. The form reloads the page with its own, so a link gives the
// same reader.
import { game, touchDevice } from './game.js';

const form = document.getElementById('options');
const params = new URLSearchParams(location.search);
const has = (list, v) => list.some((x) => x === v);

// What the address said, as the page repeats it: short, control characters shown.
export const quoted = (text) => {
  const t = text.replace(/[\u0000-\u001f\u007f]/g, '\ufffd');
  return `'${t.length > 40 ? `${t.slice(0, 40)}…` : t}'`;
};

// A plain decimal number: no hexadecimal, binary, exponent or sign.
function decimal(text) {
  return /^\d{1,4}(\.\d{1,6})?$/.test(text) ? Number(text) : NaN;
}

// Sets game.opts; the warnings for the choices it could not take.
export function readOptions() {
  const { choices, opts } = game;
  const warnings = [];
  const option = (name, fallback, valid) => {
    if (!params.has(name)) return fallback;
    const v = params.get(name).trim().toLowerCase();
    if (valid(v)) return v;
    warnings.push(`${name} ${quoted(params.get(name))} is not one of the choices; ${fallback} is used`);
    return fallback;
  };
  const browserLanguage = (navigator.language || '').toLowerCase().slice(0, 2);
  const langs = choices.languages;
  opts.screen = params.has('screen') ? params.get('screen') : choices.screens[0].name;
  opts.lang = option('lang', has(langs, browserLanguage) ? browserLanguage : langs[0], (v) => has(langs, v));
  opts.panel = option('panel', choices.panels[0], (v) => has(choices.panels, v));
  opts.scale = option('scale', 'fit', (v) => v === 'fit' ||
                      (decimal(v) >= choices.scale.min && decimal(v) <= choices.scale.max));
  opts.flash = option('flash', 'on', (v) => v === 'on' || v === 'off');
  opts.pad = option('pad', touchDevice() ? 'on' : 'off', (v) => v === 'on' || v === 'off');
  return warnings;
}

// A preset's name or WxH in the game's range, as the game reads it.
export function parseScreen(text) {
  // The game reads a C string: a NUL would end the text early.
  if (text.includes('\0')) return null;
  const v = game.M.ccall('web_parse_screen', 'number', ['string'], [text.trim()]);
  return v > 0 ? { width: v >>> 16, height: v & 0xffff } : null;
}

// What each panel model shows, said beside the choice in one line.
const PANEL_NOTES = {
  changed: 'the e-ink panel as a reader shows it: ghosts (grid lines turned white along the ' +
           'cursor\'s path) until a flash (the panel black for a moment) cleans them; panel ' +
           'image shows neither, flash unticked keeps the flashes off',
  strict: 'the e-ink panel, each update driving every pixel of its rectangle: no ghosts, the ' +
          'flashes still (flash unticked keeps them off)',
  image: 'the app\'s image as it draws it, without the panel\'s ghosts or flashes',
};

export function fillChoices() {
  const { choices } = game;
  const list = document.getElementById('screens');
  const screenInput = form.elements.screen;
  list.replaceChildren(...choices.screens.map((s) => {
    const o = document.createElement('option');
    o.value = s.name;
    o.textContent = `${s.width}x${s.height}`;
    return o;
  }));
  screenInput.title = `${choices.screens.map((s) => `${s.name} ${s.width}x${s.height}`).join(', ')}, ` +
                      `or WxH (${choices.side.min} to ${choices.side.max})`;
  form.elements.scale.title = `fit, or ${choices.scale.min} to ${choices.scale.max}`;
  const fill = (select, values) => select.replaceChildren(...values.map(([value, text, title]) => {
    const o = document.createElement('option');
    o.value = value;
    o.textContent = text;
    if (title) o.title = title;
    return o;
  }));
  fill(form.elements.lang, choices.languages.map((l) => [l, l]));
  fill(form.elements.panel, choices.panels.map((p) => [p, p, PANEL_NOTES[p]]));
}

function showPanelNote() {
  const p = form.elements.panel.value;
  document.getElementById('panel-note').textContent =
    Object.hasOwn(PANEL_NOTES, p) ? `panel ${p}: ${PANEL_NOTES[p]}` : '';
}
form.elements.panel.addEventListener('change', showPanelNote);

export function fillForm() {
  const { opts } = game;
  form.elements.screen.value = opts.screen;
  form.elements.lang.value = opts.lang;
  form.elements.panel.value = opts.panel;
  form.elements.scale.value = opts.scale;
  form.elements.flash.checked = opts.flash === 'on';
  showPanelNote();
}

// The language the game plays in, which its own saved choice sets over
// the reader's.
let langShown = null;
export function showLanguage() {
  const playing = game.M._web_language() === 1 ? 'en' : 'ru';
  if (playing === langShown) return;
  langShown = playing;
  const note = document.getElementById('lang-note');
  note.textContent = playing === game.opts.lang ? '' :
    `The game plays in ${playing === 'en' ? 'English' : 'Russian'} (${playing}): its own saved ` +
    `choice, from its menu, goes before the reader's language (${game.opts.lang}).`;
}

form.addEventListener('submit', (e) => {
  e.preventDefault();
  const { choices } = game;
  const p = new URLSearchParams();
  p.set('screen', form.elements.screen.value.trim() || choices.screens[0].name);
  p.set('lang', form.elements.lang.value);
  p.set('panel', form.elements.panel.value);
  p.set('scale', form.elements.scale.value.trim() || 'fit');
  p.set('flash', form.elements.flash.checked ? 'on' : 'off');
  p.set('pad', document.getElementById('pad').hidden ? 'off' : 'on');
  location.search = p.toString();
});
