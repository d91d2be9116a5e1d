// The page around quarn.js: the window's options from the address and the
// form, the PC keys and the keys on screen, the panel on a canvas fitted to
// the window, with the flash of a full refresh, and the data folder kept in
// the browser's storage.
'use strict';

(function () {
  const DATA = '/data';  // stands for the reader's /mnt/ext1
  // Fields that take typed keys; keys typed there are theirs.
  const TYPING = (t) => (t.tagName === 'INPUT' && t.type !== 'checkbox') || t.tagName === 'TEXTAREA' ||
                        t.tagName === 'SELECT';

  const canvas = document.getElementById('panel');
  const ctx = canvas.getContext('2d');
  const status = document.getElementById('status');
  const form = document.getElementById('options');
  const play = document.getElementById('play');
  const pad = document.getElementById('pad');
  const padToggle = document.getElementById('pad-toggle');

  function say(text) {
    status.textContent = text;
  }

  // Every time the page uses: the timers of the game, the key repeats and
  // the flash. A test script may put a clock of its own in its place.
  const clock = window.quarnTestClock || {
    now: () => performance.now(),
    eventTime: (e) => Math.min(e.timeStamp || performance.now(), performance.now()),
    setTimer: (fn, ms) => setTimeout(fn, ms),
    clearTimer: (id) => clearTimeout(id),
  };

  let M = null;
  let choices = null;  // what the game offers: screens, ranges, panels, languages
  let ready, readyFailed;
  const readyPromise = new Promise((resolve, reject) => { ready = resolve; readyFailed = reject; });

  // ---- options: the address (?screen=hd&lang=ru&panel=strict&scale=2&flash=off),
  // else the window's defaults, checked against the game's own choices.
  const params = new URLSearchParams(location.search);
  const warnings = [];
  const has = (list, v) => list.some((x) => x === v);
  // What the address said, as the page repeats it: short, control characters shown.
  const quoted = (text) => {
    const t = text.replace(/[\u0000-\u001f\u007f]/g, '\ufffd');
    return `'${t.length > 40 ? `${t.slice(0, 40)}…` : t}'`;
  };

  // A plain decimal number: no hexadecimal, binary, exponent or sign.
  function decimal(text) {
    return /^\d{1,4}(\.\d{1,6})?$/.test(text) ? Number(text) : NaN;
  }

  const opts = {};
  function readOptions() {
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
  }

  // A preset by its own name or WxH within the game's range, as the game
  // reads it.
  function parseScreen(text) {
    // The game reads a C string: a NUL would end the text early.
    if (text.includes('\0')) return null;
    const v = M.ccall('web_parse_screen', 'number', ['string'], [text.trim()]);
    return v > 0 ? { width: v >>> 16, height: v & 0xffff } : null;
  }

  function fillChoices() {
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

  function fillForm() {
    form.elements.screen.value = opts.screen;
    form.elements.lang.value = opts.lang;
    form.elements.panel.value = opts.panel;
    form.elements.scale.value = opts.scale;
    form.elements.flash.checked = opts.flash === 'on';
    showPanelNote();
  }

  // What each panel model shows, said beside the choice.
  const PANEL_NOTES = {
    changed: 'the e-ink panel as a reader shows it: fast updates drive only the pixels they ' +
             'change and leave ghosts of the cursor and of lines, until the 28th update ' +
             'flashes the whole panel clean',
    strict: 'the e-ink panel, each update driving every pixel of its rectangle: no ghosts, ' +
            'the flash at the 28th update still',
    image: 'the app\'s image as it draws it, without the panel\'s ghosts or flashes',
  };
  function showPanelNote() {
    const p = form.elements.panel.value;
    document.getElementById('panel-note').textContent =
      Object.hasOwn(PANEL_NOTES, p) ? `panel ${p}: ${PANEL_NOTES[p]}` : '';
  }
  form.elements.panel.addEventListener('change', showPanelNote);

  // The language the game plays in, which its own saved choice sets over
  // the reader's.
  let langShown = null;
  function showLanguage() {
    const playing = M._web_language() === 1 ? 'en' : 'ru';
    if (playing === langShown) return;
    langShown = playing;
    const note = document.getElementById('lang-note');
    note.textContent = playing === opts.lang ? '' :
      `The game plays in ${playing === 'en' ? 'English' : 'Russian'} (${playing}): its own saved ` +
      `choice, from its menu, goes before the reader's language (${opts.lang}).`;
  }

  // The form reloads the page with its choices in the address, so that a
  // link gives the same reader.
  form.addEventListener('submit', (e) => {
    e.preventDefault();
    const p = new URLSearchParams();
    p.set('screen', form.elements.screen.value.trim() || choices.screens[0].name);
    p.set('lang', form.elements.lang.value);
    p.set('panel', form.elements.panel.value);
    p.set('scale', form.elements.scale.value.trim() || 'fit');
    p.set('flash', form.elements.flash.checked ? 'on' : 'off');
    p.set('pad', pad.hidden ? 'off' : 'on');
    location.search = p.toString();
  });

  // ---- the panel on the canvas, fitted to the window

  let paintAsked = false;

  function touchDevice() {
    return navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches;
  }

  // The largest scale at which the panel is whole inside the window, with
  // the keys on screen whole beside or under it. Beside it, where that costs
  // the panel nothing, go the keys, the form and the notes, so that a wide
  // window shows everything without scrolling; under it on narrow windows.
  const SIDE_WIDTH = 320, GAP = 8, MARGIN = 8;
  function fitCanvas() {
    const w = canvas.width, h = canvas.height;
    const dpr = window.devicePixelRatio || 1;
    // The body's width: the root's leaves out no scrollbar gutter.
    const roomW = Math.min(document.documentElement.clientWidth, document.body.clientWidth) - 2 * MARGIN;
    const roomH = window.innerHeight - 2 * MARGIN;
    const padH = pad.hidden ? 0 : pad.getBoundingClientRect().height + GAP;
    const fit = (rw, rh) => Math.max(0.01, Math.min(rw / w, rh / h));
    const under = fit(roomW, roomH - padH);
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
    // Enlarged, each panel pixel stays a sharp block; shrunk, neighbours blend.
    canvas.style.imageRendering = s * dpr >= 1 ? 'pixelated' : 'auto';
  }

  function panelImage() {
    const w = M._web_width(), h = M._web_height();
    const ptr = M._web_panel_rgba();
    return new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer, ptr, w * h * 4), w, h);
  }

  // Only the rectangles that changed since the last paint go to the canvas.
  function paint() {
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
      ctx.putImageData(image, 0, 0, rects[4 * i], rects[4 * i + 1], rects[4 * i + 2],
                       rects[4 * i + 3]);
    }
  }

  function askPaint() {
    if (paintAsked) return;
    paintAsked = true;
    requestAnimationFrame(paint);
  }

  // ---- driving the game: nothing waits; a timer comes back when the next
  // thing is due.

  let timer = 0;
  let savesSeen = 0;
  let closedShown = false;
  // No game runs before this tab holds the game and has its data.
  let started = false;
  // Another tab plays: this one has saved and stopped.
  let elsewhere = false;

  function step() {
    timer = 0;
    settle(M._web_step(clock.now()));
  }

  // After every call into the game: keep a save, show what changed, and
  // come back when the next thing is due.
  function settle(wake) {
    if (!started) return;
    if (wake === undefined) wake = M._web_step(clock.now());
    const saves = M._web_saves();
    let note = '';
    if (saves !== savesSeen) {
      savesSeen = saves;
      // Kept before the game goes on; a failure is said.
      note = M.persist(DATA);
    }
    const running = M._web_running() === 1;
    if (!running && !closedShown) {
      closedShown = true;
      // What became of the save at the quit stays beside it.
      say(`${note ? `${note}. ` : ''}quarn has closed. Press any key, a key on screen or click ` +
          'the panel to start it again.');
    } else if (note) {
      say(note);
    }
    if (running) showLanguage();
    if (timer) clock.clearTimer(timer);
    timer = 0;
    if (wake >= 0) timer = clock.setTimer(step, Math.max(0, wake - clock.now()));
    askPaint();
  }

  function restart() {
    if (!started || elsewhere) return;
    closedShown = false;
    say('');
    M._web_restart(clock.now());
    settle();
  }

  // ---- keys: the PC's and those on screen take one path to the game

  const keyIds = new Map();
  function keyId(name) {
    if (!keyIds.has(name)) keyIds.set(name, keyIds.size + 1);
    return keyIds.get(name);
  }

  // A key went down: after a quit it starts the game again, else it is
  // the reader's key `code` held from time t.
  function keyDown(name, code, t) {
    if (M._web_running() !== 1) {
      restart();
      return;
    }
    M._web_key(1, keyId(name), code, t);
    settle();
  }

  function keyUp(name, t) {
    if (!keyIds.has(name)) return;
    M._web_key(0, keyId(name), 0, t);
    settle();
  }

  function stamp() {
    const d = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-` +
           `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
  }

  // F12: the panel as a PNG, downloaded; the stand-in's own 8-bit grey
  // PNG where it writes PNGs, else the canvas's.
  function savePng() {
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

  addEventListener('keydown', (e) => {
    if (!started || (e.target && TYPING(e.target)) || e.ctrlKey || e.altKey || e.metaKey) return;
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
    if (M._web_running() !== 1) {
      // Any key starts it again, Shift or a letter too.
      if (e.code !== 'Tab') restart();
      return;
    }
    if (code) keyDown(`kb:${e.code}`, code, clock.eventTime(e));
  });

  addEventListener('keyup', (e) => {
    if (M) keyUp(`kb:${e.code}`, clock.eventTime(e));
  });

  // Keys held when the page loses the keyboard are let go, as the window does.
  addEventListener('blur', () => {
    if (!started) return;
    M._web_release_keys(clock.now());
    settle();
  });

  // The keys on screen: a pointer held on one is that reader key held.
  function wirePad() {
    for (const b of pad.querySelectorAll('button[data-key]')) {
      const name = `pad:${b.dataset.key}`;
      const code = M.ccall('web_pad_key', 'number', ['string'], [b.dataset.key]);
      const up = (e) => {
        if (!b.classList.contains('down')) return;
        b.classList.remove('down');
        keyUp(name, clock.eventTime(e));
      };
      b.addEventListener('pointerdown', (e) => {
        if (!M || e.button > 0) return;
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
        if (e.detail !== 0 || !M) return;
        keyDown(name, code, clock.now());
        keyUp(name, clock.now());
      });
      b.addEventListener('contextmenu', (e) => e.preventDefault());
    }
  }

  function showPad(on) {
    pad.hidden = !on;
    padToggle.setAttribute('aria-pressed', String(on));
    if (M) fitCanvas();
  }
  padToggle.addEventListener('click', () => showPad(pad.hidden));

  // A click anywhere but in a field that takes typing gives the keys back
  // to the game.
  addEventListener('click', (e) => {
    if (!M) return;
    if (e.target === canvas && M._web_running() !== 1) restart();
    if (!TYPING(e.target) && !pad.contains(e.target)) canvas.focus({ preventScroll: true });
  });
  for (const name of ['lang', 'panel']) {
    form.elements[name].addEventListener('change', () => canvas.focus({ preventScroll: true }));
  }
  canvas.addEventListener('focus', () => canvas.classList.add('focused'));
  canvas.addEventListener('blur', () => canvas.classList.remove('focused'));

  // A new size of the window, a turn of the phone, a scrollbar come or
  // gone: the panel is fitted again (only when the room changed, since the
  // fit itself resizes the page).
  let room = '';
  function refit() {
    const now = `${document.body.clientWidth}x${innerHeight}x${devicePixelRatio}`;
    if (!M || now === room) return;
    room = now;
    fitCanvas();
  }
  addEventListener('resize', refit);
  addEventListener('orientationchange', refit);
  if (window.visualViewport) visualViewport.addEventListener('resize', refit);
  if (window.ResizeObserver) new ResizeObserver(refit).observe(document.body);

  // Leaving the page closes the app, which saves its settings; the save is
  // written to the storage before the page goes.
  addEventListener('pagehide', () => {
    if (!started || elsewhere) return;
    M._web_close(clock.now());
    if (M._web_saves() !== savesSeen) {
      savesSeen = M._web_saves();
      M.persistNow(DATA);
    }
  });
  addEventListener('pageshow', (e) => {
    if (M && e.persisted) restart();
  });

  // ---- start: the fonts (fetched beside the wasm), the storage, then the game

  const fontFiles = new Map();  // path -> bytes
  const fontLoads = [...document.querySelectorAll('link[rel=preload][data-path]')].map(async (l) => {
    const r = await fetch(l.href);
    if (!r.ok) throw new Error(`font ${l.dataset.path}: ${r.status}`);
    fontFiles.set(l.dataset.path, new Uint8Array(await r.arrayBuffer()));
  });
  // A font that fails is said once the game starts, not as an uncaught error.
  for (const p of fontLoads) p.catch(() => {});

  function readChoices() {
    const c = JSON.parse(M.UTF8ToString(M._web_choices()));
    if (!c.screens?.length || !c.languages?.length || !c.panels?.length) throw new Error('no choices');
    return c;
  }

  async function start() {
    M = await createQuarn();
    choices = readChoices();
    fillChoices();
    readOptions();
    fillForm();
    showPad(opts.pad === 'on');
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
      status,
      stop: () => {
        closedShown = true;
        M._web_close(clock.now());
        settle();
        elsewhere = true;
      },
      resume: async () => {
        elsewhere = false;
        const notes = await M.mountData(DATA).catch((err) => [`${err.message || err}`]);
        restart();
        if (notes.length) say(notes.join('; '));
      },
    }));
    try {
      warnings.push(...await M.mountData(DATA));
    } catch (err) {
      warnings.push(`the browser's storage is not available (${err.message || err}): nothing is kept`);
    }
    warnings.push(...((await fonts) || []));
    let size = parseScreen(opts.screen);
    if (!size) {
      const fallback = choices.screens[0].name;
      warnings.push(`screen ${quoted(opts.screen)} is neither a preset nor WxH; ${fallback} is used`);
      opts.screen = fallback;
      size = parseScreen(opts.screen);
      fillForm();
    }
    started = true;
    M.ccall('web_start', 'number', ['number', 'number', 'string', 'number', 'number', 'number'],
            [size.width, size.height, opts.lang, choices.panels.indexOf(opts.panel),
             opts.flash === 'on' ? 1 : 0, clock.now()]);
    savesSeen = M._web_saves();
    say(warnings.join('; '));
    settle();
    paint();
    fitCanvas();
    canvas.focus({ preventScroll: true });
    canvas.dataset.state = 'playing';
    performance.mark('quarn-first-game');
    ready();
  }

  // A test script, loaded before this one, is handed the page's parts.
  if (window.quarnTestHooks) {
    window.quarnTestHooks({
      module: () => M, ready: readyPromise, clock, paint, panelImage, ctx, fontFiles, settle,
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
})();
