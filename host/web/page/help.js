// The first minute: what the page says of the keys and the pointer. With
// touch the keys on screen are the keys, and the PC's table stays folded;
// on a PC it is open.
import { touchDevice } from './game.js';

export function showHelp() {
  const touch = touchDevice();
  document.getElementById('keys').open = !touch;
  if (!touch) return;
  document.getElementById('howto-keys').textContent = 'Tap a cell to open it; hold it to flag it.';
  document.getElementById('howto-pointer').textContent =
    'The keys on screen are the reader\'s: Back quits.';
}
