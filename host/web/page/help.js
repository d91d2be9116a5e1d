// The first minute: what the page says of the keys and the pointer, the
// keys from the game's one table of PC keys. With touch the keys on screen
// are the keys and the PC's table stays folded; on a PC it is open.
import { game, touchDevice } from './game.js';

const $ = (id) => document.getElementById(id);

function kbd(name) {
  const k = document.createElement('kbd');
  k.textContent = name;
  return k;
}

// "A, B or C", each a key.
function keyList(names) {
  const out = [];
  names.forEach((n, i) => {
    if (i) out.push(i === names.length - 1 ? ' or ' : ', ');
    out.push(kbd(n));
  });
  return out;
}

function fillTable(keys) {
  $('key-rows').replaceChildren(...keys.map((k) => {
    const row = document.createElement('tr');
    const cells = [0, 1, 2].map(() => document.createElement('td'));
    k.pc.forEach((n, i) => cells[0].append(...(i ? [' ', kbd(n)] : [kbd(n)])));
    cells[1].textContent = `${k.reader}: ${k.does}`;
    cells[2].textContent = k.held;
    row.append(...cells);
    return row;
  }));
}

// The keys a first game needs, in one line. The panel's own hint says OK,
// so OK's PC keys are all named.
function keysInBrief(keys) {
  const row = (reader) => keys.find((k) => k.reader === reader);
  const [arrows, ok, menu, back] = ['arrows', 'OK', 'Menu', 'Back'].map(row);
  const line = $('howto-keys');
  line.replaceChildren('Keys: ');
  if (arrows) line.append(kbd(arrows.pc[0]), ' move; ');
  if (ok) line.append(...keyList(ok.pc), ' is OK (opens; held, flags); ');
  if (menu) line.append(kbd(menu.pc[0]), ' the menu; ');
  if (back) line.append(kbd(back.pc[0]), ' quits.');
}

export function showHelp() {
  const { keys } = game.choices;
  const touch = touchDevice();
  fillTable(keys);
  $('keys').open = !touch;
  if (touch) {
    $('howto-keys').textContent = 'Tap a cell to open it; hold it to flag it.';
    $('howto-pointer').textContent = 'The keys on screen are the reader\'s: Back quits.';
  } else {
    keysInBrief(keys);
  }
}
