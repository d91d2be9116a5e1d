// The start: the game's module and fonts, the tab and the storage
// (bridge.js), then the game with the page's options.
import { clock } from './clock.js';
import { DATA, game, say, statusLine } from './game.js';
import { hideClosed, keepSaves, restart, savesKept, settle, stopForOtherTab } from './drive.js';
import { fillChoices, fillForm, parseScreen, quoted, readOptions } from './options.js';
import { canvas, ctx, fitCanvas, paint, panelImage } from './panel.js';
import { showPad, wirePad } from './keys.js';
import { showHelp } from './help.js';
import './pointer.js';

let ready, readyFailed;
const readyPromise = new Promise((resolve, reject) => { ready = resolve; readyFailed = reject; });

const fontFiles = new Map();  // path -> bytes
const fontLoads = [...document.querySelectorAll('link[rel=preload][data-path]')].map(async (l) => {
  const r = await fetch(l.href);
  if (!r.ok) throw new Error(`font ${l.dataset.path}: ${r.status}`);
  fontFiles.set(l.dataset.path, new Uint8Array(await r.arrayBuffer()));
});
// A font that fails is said once the game starts, not as an uncaught error.
for (const p of fontLoads) p.catch(() => {});

function readChoices(M) {
  const c = JSON.parse(M.UTF8ToString(M._web_choices()));
  if (!c.screens?.length || !c.languages?.length || !c.panels?.length || !Array.isArray(c.keys))
    throw new Error('no choices');
  return c;
}

// Leaving the page closes the app, which saves its settings; the save is
// written to the storage before the page goes.
addEventListener('pagehide', () => {
  if (!game.started || game.elsewhere) return;
  game.M._web_close(clock.now());
  keepSaves(true);
});
addEventListener('pageshow', (e) => {
  if (game.started && e.persisted) restart();
});

// The first game, while another tab keeps the game from this one.
let firstGame = null;

async function start() {
  const M = await createQuarn();
  game.M = M;
  game.choices = readChoices(M);
  fillChoices();
  const warnings = readOptions();
  fillForm();
  showHelp();
  showPad(game.opts.pad === 'on');
  wirePad();
  // The fonts come in while the tab and the storage are taken.
  const fonts = Promise.all(fontLoads).then(() => {
    for (const [path, bytes] of fontFiles) {
      M.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      M.FS.writeFile(path, bytes);
    }
  }, (err) => [`the fonts did not load (${err.message}): no text is drawn`]);
  // One tab plays at a time; another tab that takes the game makes this
  // one save and stop.
  warnings.push(...await M.claimTab({
    status: statusLine,
    stop: stopForOtherTab,
    resume: async () => {
      game.elsewhere = false;
      const notes = await M.mountData(DATA).catch((err) => [`${err.message || err}`]);
      if (firstGame) {
        const f = firstGame;
        firstGame = null;
        f();
      } else {
        restart();
      }
      if (notes.length) say(notes.join('; '));
    },
  }));
  try {
    warnings.push(...await M.mountData(DATA));
  } catch (err) {
    warnings.push(`the browser's storage is not available (${err.message || err}): nothing is kept`);
  }
  warnings.push(...((await fonts) || []));
  const { opts, choices } = game;
  let size = parseScreen(opts.screen);
  if (!size) {
    const fallback = choices.screens[0].name;
    warnings.push(`screen ${quoted(opts.screen)} is neither a preset nor WxH; ${fallback} is used`);
    opts.screen = fallback;
    size = parseScreen(opts.screen);
    fillForm();
  }
  const begin = () => {
    hideClosed();
    game.started = true;
    M.ccall('web_start', 'number', ['number', 'number', 'string', 'number', 'number', 'number'],
            [size.width, size.height, opts.lang, choices.panels.indexOf(opts.panel),
             opts.flash === 'on' ? 1 : 0, clock.now()]);
    savesKept();
    say(warnings.join('; '));
    settle();
    paint();
    fitCanvas();
    canvas.focus({ preventScroll: true });
    canvas.dataset.state = 'playing';
    performance.mark('quarn-first-game');
  };
  // Another tab took the game while this one set up: a game here would
  // keep nothing, so the first waits for Play here.
  if (game.elsewhere) firstGame = begin;
  else begin();
  ready();
}

// A test script, loaded before the page, is handed the page's parts.
if (window.quarnTestHooks) {
  window.quarnTestHooks({
    module: () => game.M, ready: readyPromise, clock, paint, panelImage, ctx, fontFiles, settle,
    fitCanvas,
  });
}

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}

start().catch((err) => {
  say(`quarn could not start: ${err.message || err}`);
  readyFailed(err);
});
