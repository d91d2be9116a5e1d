// What the page's parts share: the game's module once it has loaded, the
// choices it offers, the options the page plays with, and the line under
// the panel where the page says what goes on.
export const DATA = '/data';  // stands for the reader's /mnt/ext1

export const game = {
  M: null,
  // web_start has run: before it, while the tab, the storage and the fonts
  // are being taken, no key or tap may start a game of its own.
  started: false,
  // What the game offers: screens, ranges, panels, languages.
  choices: null,
  // screen, lang, panel, scale, flash, pad: the address's, else the defaults.
  opts: {},
  // Another tab plays: this one has saved and stopped.
  elsewhere: false,
};

const status = document.getElementById('status');
export const statusLine = status;

export function say(text) {
  status.textContent = text;
}

export function touchDevice() {
  return navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;
}

// Fields that take typed keys; keys typed there are theirs.
export const typing = (t) => (t.tagName === 'INPUT' && t.type !== 'checkbox') || t.tagName === 'TEXTAREA' ||
                             t.tagName === 'SELECT';
