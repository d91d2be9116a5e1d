// F12: the panel as a PNG, downloaded; the stand-in's own 8-bit grey PNG
// where it writes PNGs, else the canvas's.
import { game, say } from './game.js';
import { panelImage } from './panel.js';

function stamp() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-` +
         `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
}

export function savePng() {
  const { M } = game;
  const name = `quarn-${stamp()}.png`;
  const tmp = '/tmp/quarn-panel.png';
  const download = (blob) => {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    say(`screenshot ${name}`);
  };
  if (M.ccall('web_write_png', 'number', ['string'], [tmp])) {
    const bytes = M.FS.readFile(tmp);
    M.FS.unlink(tmp);
    download(new Blob([bytes], { type: 'image/png' }));
    return;
  }
  const c = document.createElement('canvas');
  c.width = M._web_width();
  c.height = M._web_height();
  c.getContext('2d').putImageData(panelImage(), 0, 0);
  c.toBlob((blob) => (blob ? download(blob) : say('could not make a screenshot')), 'image/png');
}
