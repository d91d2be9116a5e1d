// The page around quarn.js: the window's options from the address and the
// form, the PC keys, the panel on a canvas with the flash of a full
// refresh, and the data folder kept in the browser's storage.
'use strict';

(function () {
  const DATA = '/data';  // stands for the reader's /mnt/ext1
  const FORM_FIELDS = ['INPUT', 'SELECT', 'TEXTAREA', 'BUTTON'];

  const canvas = document.getElementById('panel');
  const ctx = canvas.getContext('2d');
  const status = document.getElementById('status');
  const form = document.getElementById('options');

  function say(text) {
    status.textContent = text;
  }

  let M = null;
  let ready, readyFailed;
  const readyPromise = new Promise((resolve, reject) => { ready = resolve; readyFailed = reject; });

  // ---- options: the address (?screen=hd&lang=ru&panel=strict&scale=2&flash=off),
  // else the window's defaults.
  const params = new URLSearchParams(location.search);
  const warnings = [];
  function option(name, fallback, valid) {
    if (!params.has(name)) return fallback;
    const v = params.get(name).trim().toLowerCase();
    if (valid(v)) return v;
    warnings.push(`${name} '${params.get(name)}' is not one of the choices; ${fallback} is used`);
    return fallback;
  }
  const browserLanguage = (navigator.language || '').toLowerCase().startsWith('ru') ? 'ru' : 'en';
  const opts = {
    screen: params.get('screen') || 'small',
    lang: option('lang', browserLanguage, (v) => v === 'en' || v === 'ru'),
    panel: option('panel', 'changed', (v) => v === 'changed' || v === 'strict'),
    scale: option('scale', 'fit', (v) => v === 'fit' || (Number(v) >= 0.1 && Number(v) <= 8)),
    flash: option('flash', 'on', (v) => v === 'on' || v === 'off'),
  };

  // The window's --screen: a preset (host/sdl/desktop_options.cpp has the
  // same four) or WxH, each side 100 to 4096.
  const SCREENS = {
    small: [600, 800], medium: [758, 1024], hd: [1072, 1448], large: [1404, 1872],
  };
  function parseScreen(text) {
    const t = text.trim().toLowerCase();
    if (SCREENS[t]) return { width: SCREENS[t][0], height: SCREENS[t][1] };
    const m = /^(\d{1,5})x(\d{1,5})$/.exec(t);
    if (!m) return null;
    const width = Number(m[1]), height = Number(m[2]);
    const ok = (v) => v >= 100 && v <= 4096;
    return ok(width) && ok(height) ? { width, height } : null;
  }

  function fillForm() {
    form.elements.screen.value = opts.screen;
    form.elements.lang.value = opts.lang;
    form.elements.panel.value = opts.panel;
    form.elements.scale.value = opts.scale;
    form.elements.flash.checked = opts.flash === 'on';
  }

  // The form reloads the page with its choices in the address, so that a
  // link gives the same reader.
  form.addEventListener('submit', (e) => {
    e.preventDefault();
    const p = new URLSearchParams();
    p.set('screen', form.elements.screen.value.trim() || 'small');
    p.set('lang', form.elements.lang.value);
    p.set('panel', form.elements.panel.value);
    p.set('scale', form.elements.scale.value.trim() || 'fit');
    p.set('flash', form.elements.flash.checked ? 'on' : 'off');
    location.search = p.toString();
  });

  // ---- the panel on the canvas

  let drawnVersion = -1;
  let flashShown = false;
  let paintAsked = false;

  function fitCanvas() {
    const w = canvas.width, h = canvas.height;
    let s = Number(opts.scale);
    if (opts.scale === 'fit') {
      const room = document.documentElement.clientWidth - 16;
      const roomH = window.innerHeight - 16;
      s = Math.min(1, room / w, roomH / h);
    }
    canvas.style.width = `${Math.max(1, Math.round(w * s))}px`;
    canvas.style.height = `${Math.max(1, Math.round(h * s))}px`;
    // Whole multiples stay crisp; anything else is smoothed.
    canvas.style.imageRendering = s >= 1 && Number.isInteger(s) ? 'pixelated' : 'auto';
  }

  function panelImage() {
    const w = M._web_width(), h = M._web_height();
    const ptr = M._web_panel_rgba();
    return new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer, ptr, w * h * 4).slice(), w, h);
  }

  function paint() {
    paintAsked = false;
    const w = M._web_width(), h = M._web_height();
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      fitCanvas();
      drawnVersion = -1;
    }
    if (M._web_flashing(performance.now())) {
      ctx.fillStyle = '#000';
      ctx.fillRect(0, 0, w, h);
      flashShown = true;
      return;
    }
    const v = M._web_panel_version();
    if (v === drawnVersion && !flashShown) return;
    ctx.putImageData(panelImage(), 0, 0);
    drawnVersion = v;
    flashShown = false;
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
  // Another tab plays: this one has saved and stopped.
  let elsewhere = false;

  function step() {
    timer = 0;
    settle(M._web_step(performance.now()));
  }

  // After every call into the game: keep a save, show what changed, and
  // come back when the next thing is due.
  function settle(wake) {
    if (wake === undefined) wake = M._web_step(performance.now());
    const saves = M._web_saves();
    if (saves !== savesSeen) {
      savesSeen = saves;
      // Kept before the game goes on; a failure (a full storage) is said.
      const note = M.persist(DATA);
      if (note) say(note);
    }
    const running = M._web_running() === 1;
    if (!running && !closedShown) {
      closedShown = true;
      say('quarn has closed. Press a key or click the panel to start it again.');
    }
    if (timer) clearTimeout(timer);
    timer = 0;
    if (wake >= 0) timer = setTimeout(step, Math.max(0, wake - performance.now()));
    askPaint();
  }

  function restart() {
    if (elsewhere) return;
    closedShown = false;
    say('');
    M._web_restart(performance.now());
    settle();
  }

  // ---- keys, as the window takes them

  const keyIds = new Map();
  function keyId(code) {
    if (!keyIds.has(code)) keyIds.set(code, keyIds.size + 1);
    return keyIds.get(code);
  }

  function eventTime(e) {
    return Math.min(e.timeStamp || performance.now(), performance.now());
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

  function fromFormField(e) {
    return e.target && FORM_FIELDS.includes(e.target.tagName);
  }

  addEventListener('keydown', (e) => {
    if (!M || fromFormField(e) || e.ctrlKey || e.altKey || e.metaKey) return;
    if (e.code === 'F12' || e.code === 'F5') {
      e.preventDefault();
      if (e.repeat) return;
      if (e.code === 'F12') savePng();
      else M._web_turn(eventTime(e));
      settle();
      return;
    }
    const code = M.ccall('web_reader_key', 'number', ['string', 'string'], [e.code, e.key]);
    if (!code) return;
    e.preventDefault();
    if (e.repeat) return;  // the reader's own repeat comes from the game's side
    if (M._web_running() !== 1) {
      restart();
      return;
    }
    M._web_key(1, keyId(e.code), code, eventTime(e));
    settle();
  });

  addEventListener('keyup', (e) => {
    if (!M || !keyIds.has(e.code)) return;
    M._web_key(0, keyId(e.code), 0, eventTime(e));
    settle();
  });

  // Keys held when the page loses the keyboard are let go, as the window does.
  addEventListener('blur', () => {
    if (!M) return;
    M._web_release_keys(performance.now());
    settle();
  });

  canvas.addEventListener('click', () => {
    canvas.focus();
    if (M && M._web_running() !== 1) restart();
  });

  addEventListener('resize', () => {
    if (M && opts.scale === 'fit') fitCanvas();
  });

  // Leaving the page closes the app, which saves its settings; the save is
  // written to the storage before the page goes.
  addEventListener('pagehide', () => {
    if (!M || elsewhere) return;
    M._web_close(performance.now());
    if (M._web_saves() !== savesSeen) {
      savesSeen = M._web_saves();
      M.persistNow(DATA);
    }
  });
  addEventListener('pageshow', (e) => {
    if (M && e.persisted) restart();
  });

  // ---- for tests and benchmarks

  function base64(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  }

  function filesUnder(S, dir) {
    const found = {};
    const walk = (d, rel) => {
      for (const name of S.FS.readdir(d)) {
        if (name === '.' || name === '..') continue;
        const path = `${d}/${name}`, r = rel ? `${rel}/${name}` : name;
        if (S.FS.isDir(S.FS.stat(path).mode)) walk(path, r);
        else found[r] = base64(S.FS.readFile(path));
      }
    };
    walk(dir, '');
    return found;
  }

  // quarn-sim's runner is a program of its own, loaded on the first script.
  let sim = null;
  function loadSim() {
    if (!sim) {
      sim = new Promise((resolve, reject) => {
        const tag = document.createElement('script');
        tag.src = 'quarn-sim.js';
        tag.onload = () => createQuarnSim().then((S) => {
          for (const [path, bytes] of fontFiles) {
            S.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
            S.FS.writeFile(path, bytes);
          }
          resolve(S);
        }, reject);
        tag.onerror = () => reject(new Error('quarn-sim.js did not load'));
        document.head.appendChild(tag);
      });
    }
    return sim;
  }

  let scriptRuns = 0;
  window.quarn = {
    // For tests/web/bench.mjs: quarn-bench's work in the page, and the
    // panel put on the canvas.
    bench: {
      setup: (d) => M._web_bench_setup(d),
      cursorSteps: (n) => M._web_bench_cursor_steps(n),
      redrawAll: (n) => M._web_bench_redraw_all(n),
      paint: () => ctx.putImageData(panelImage(), 0, 0),
    },
    ready: readyPromise,
    // The game's state line, as quarn-sim's `state` prints it.
    state: () => JSON.parse(M.UTF8ToString(M._web_state())),
    running: () => M._web_running() === 1,
    saves: () => M._web_saves(),
    // The page as it would show now: 'flash' while a full refresh shows black.
    showing: () => (M._web_flashing(performance.now()) ? 'flash' : 'panel'),
    // quarn-sim on a script (its language and contract, on a virtual clock,
    // from an empty data folder): the printed lines, the status, the error
    // text, the files the script wrote (base64, by the path it gave) and the
    // panel it left (base64 8-bit grey). The game on the page goes on.
    async runScript(text, o = {}) {
      const S = await loadSim();
      const dir = `/run/${++scriptRuns}`, root = `${dir}.root`;
      S.FS.mkdirTree(dir);
      S.FS.mkdirTree(root);
      const out = S.runScript(text, dir, root, o.width || 600, o.height || 800, o.strict ? 1 : 0,
                              o.noFonts ? 1 : 0, o.checkPanel ? 1 : 0);
      const width = S._web_sim_width(), height = S._web_sim_height();
      const result = {
        status: S._web_sim_status(),
        errors: S.UTF8ToString(S._web_sim_errors()),
        lines: out.split('\n').filter((l) => l.length > 0),
        files: filesUnder(S, dir),
        width,
        height,
        panel: base64(S.HEAPU8.subarray(S._web_sim_panel(), S._web_sim_panel() + width * height)),
      };
      removeTree(S, dir);
      removeTree(S, root);
      return result;
    },
  };

  function removeTree(S, d) {
    for (const name of S.FS.readdir(d)) {
      if (name === '.' || name === '..') continue;
      const path = `${d}/${name}`;
      if (S.FS.isDir(S.FS.stat(path).mode)) removeTree(S, path);
      else S.FS.unlink(path);
    }
    S.FS.rmdir(d);
  }

  // ---- start: fonts, the storage, then the game

  const fontFiles = new Map();  // path -> bytes, for the script runner too
  async function loadFonts() {
    const list = await fetch('fonts/fonts.txt').then((r) => (r.ok ? r.text() : ''));
    const paths = list.split('\n').map((l) => l.trim()).filter((l) => l.startsWith('/'));
    await Promise.all(paths.map(async (path) => {
      const r = await fetch(`fonts/${path.slice(path.lastIndexOf('/') + 1)}`);
      if (!r.ok) throw new Error(`font ${path}: ${r.status}`);
      M.FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      const bytes = new Uint8Array(await r.arrayBuffer());
      M.FS.writeFile(path, bytes);
      fontFiles.set(path, bytes);
    }));
  }

  async function start() {
    fillForm();
    M = await createQuarn();
    try {
      await loadFonts();
    } catch (err) {
      warnings.push(`the fonts did not load (${err.message}): no text is drawn`);
    }
    // One tab plays at a time; another tab that takes the game makes this
    // one save and stop.
    warnings.push(...await M.claimTab({
      status,
      stop: () => {
        closedShown = true;
        M._web_close(performance.now());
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
    let size = parseScreen(opts.screen);
    if (!size) {
      warnings.push(`screen '${opts.screen}' is neither a preset nor WxH; small is used`);
      opts.screen = 'small';
      size = parseScreen(opts.screen);
      fillForm();
    }
    M.ccall('web_start', 'number', ['number', 'number', 'string', 'number', 'number', 'number'],
            [size.width, size.height, opts.lang, opts.panel === 'strict' ? 1 : 0,
             opts.flash === 'on' ? 1 : 0, performance.now()]);
    savesSeen = M._web_saves();
    say(warnings.join('; '));
    settle();
    paint();
    canvas.focus();
    ready();
  }

  start().catch((err) => {
    say(`quarn could not start: ${err.message || err}`);
    readyFailed(err);
  });
})();
