// The tests' side of the page, put into index.html by the tests' server
// (harness.mjs) before the page's scripts: a clock that only the test moves, and
// window.quarn, through which a test reads the game and runs quarn-sim's
// runner and the benchmark in the page. Players never load it.
'use strict';

(function () {
  // The page's clock: it stands still until the test advances it; the
  // timers due meanwhile run in their order, each at its own time, as
  // quarn-sim's `wait` runs them.
  const clock = {
    t: 0,
    timers: [],
    seq: 0,
    now() { return this.t; },
    eventTime() { return this.t; },
    setTimer(fn, ms) {
      const id = ++this.seq;
      this.timers.push({ id, at: this.t + Math.max(0, ms), fn });
      return id;
    },
    clearTimer(id) {
      this.timers = this.timers.filter((x) => x.id !== id);
    },
    advance(ms) {
      const end = this.t + ms;
      for (;;) {
        let next = null;
        for (const x of this.timers) if (x.at <= end && (!next || x.at < next.at)) next = x;
        if (!next) break;
        this.clearTimer(next.id);
        this.t = Math.max(this.t, next.at);
        next.fn();
      }
      this.t = end;
    },
  };
  window.quarnTestClock = clock;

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

  function removeTree(S, d) {
    for (const name of S.FS.readdir(d)) {
      if (name === '.' || name === '..') continue;
      const path = `${d}/${name}`;
      if (S.FS.isDir(S.FS.stat(path).mode)) removeTree(S, path);
      else S.FS.unlink(path);
    }
    S.FS.rmdir(d);
  }

  window.quarnTestHooks = (parts) => {
    const M = () => parts.module();

    // quarn-sim's runner and the benchmark: a program of their own, loaded
    // on first use, with the page's fonts.
    let sim = null;
    function loadSim() {
      if (!sim) {
        sim = new Promise((resolve, reject) => {
          const tag = document.createElement('script');
          tag.src = 'quarn-sim.js';
          tag.onload = () => createQuarnSim().then((S) => {
            for (const [path, bytes] of parts.fontFiles) {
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
      ready: parts.ready,
      clock,
      // Moves the page's clock by ms, then paints what is due.
      advance(ms) {
        clock.advance(ms);
        parts.paint();
      },
      // Puts on the canvas what the page would show now.
      frame: () => parts.paint(),
      // The game's state line, as quarn-sim's `state` prints it.
      state: () => JSON.parse(M().UTF8ToString(M()._web_state())),
      running: () => M()._web_running() === 1,
      saves: () => M()._web_saves(),
      // The page as it would show now: 'flash' while a full refresh shows black.
      showing: () => (M()._web_flashing(clock.now()) ? 'flash' : 'panel'),
      // For tests/web/bench.mjs: quarn-bench's work in the tests' program,
      // and the page's whole panel put on its canvas.
      bench: {
        async setup(d, width, height) {
          const S = await loadSim();
          S.FS.mkdirTree('/bench');
          if (!S._web_bench_setup(d, width, height)) throw new Error('the bench game did not start');
          this.S = S;
        },
        cursorSteps(n) { this.S._web_bench_cursor_steps(n); },
        redrawAll(n) { this.S._web_bench_redraw_all(n); },
        paint: () => parts.ctx.putImageData(parts.panelImage(), 0, 0),
      },
      // quarn-sim on a script (its language and contract, on a virtual clock,
      // from an empty data folder): the printed lines, the status, the error
      // text, the files the script wrote (base64, by the path it gave) and the
      // panel it left (base64 8-bit grey). The game on the page goes on.
      async runScript(text, o = {}) {
        const S = await loadSim();
        const dir = `/run/${++scriptRuns}`, root = `${dir}.root`;
        S.FS.mkdirTree(dir);
        S.FS.mkdirTree(root);
        const out = S.runScript(text, dir, root, o.width || 600, o.height || 800,
                                o.strict ? 1 : 0, o.noFonts ? 1 : 0, o.checkPanel ? 1 : 0);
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
  };
})();
