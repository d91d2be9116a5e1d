// The page's own script runner gives what quarn-sim gives: the same lines,
// the same status, and pictures identical pixel for pixel, for every scene
// of docs/screenshots at each of its sizes and languages.
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { firstDifference, pngDifference, readGreyPng, run, sceneRuns, sceneScript, withPage } from './harness.mjs';

const scenes = join(process.env.QUARN_SOURCE_DIR, 'docs/screenshots');

async function quarnSim(script) {
  const dir = mkdtempSync(join(tmpdir(), 'quarn-web-'));
  try {
    const r = await run(process.env.QUARN_SIM, ['--check-panel', '--root', join(dir, 'root'), '-'],
                        { cwd: dir, input: script });
    const files = {};
    for (const f of readdirSync(dir)) if (f.endsWith('.png')) files[f] = readFileSync(join(dir, f));
    return { status: r.status, errors: r.stderr, lines: r.stdout.split('\n').filter(Boolean), files };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('every screenshot scene: the page\'s runner and quarn-sim agree to the pixel', async () => {
  await withPage(async ({ page, problems }) => {
    const names = readdirSync(scenes).filter((f) => f.endsWith('.sim')).sort();
    assert.ok(names.length >= 5, 'the scenes are there');
    for (const name of names) {
      for (const { size, lang } of sceneRuns(join(scenes, name))) {
        const what = `${name} at ${size} in ${lang}`;
        const script = sceneScript(join(scenes, name), size, lang);
        const sim = await quarnSim(script);
        assert.equal(sim.status, 0, `${what}: quarn-sim: ${sim.errors}`);
        const web = await page.evaluate((t) => window.quarn.runScript(t, { checkPanel: true }), script);
        assert.equal(web.status, 0, `${what}: ${web.errors}`);
        assert.deepEqual(web.lines, sim.lines, `${what}: the lines`);
        assert.deepEqual(Object.keys(web.files).sort(), Object.keys(sim.files).sort(), what);
        for (const [file, bytes] of Object.entries(sim.files)) {
          assert.equal(pngDifference(Buffer.from(web.files[file], 'base64'), bytes), null,
                       `${what}: ${file}`);
        }
        // The panel the runner hands back is the one its png wrote.
        const panel = { width: web.width, height: web.height, grey: Buffer.from(web.panel, 'base64') };
        assert.equal(firstDifference(panel, readGreyPng(sim.files['panel.png'])), null, what);
      }
    }
    assert.deepEqual(problems, []);
  });
});

// The table of scenes (tests/scenes): every kind of screen, on the four
// named screens, both ways up, the languages taking turns by screen, each
// screen's scenes in one run as the reader's comparison plays them.
const table = join(process.env.QUARN_SOURCE_DIR, 'tests/scenes');
const NAMED_SCREENS = [[600, 800], [758, 1024], [1072, 1448], [1404, 1872]];

function tableScript(width, height, lang) {
  const parts = [`screen ${width} ${height}\nlanguage ${lang}\n`];
  const pngs = [];
  for (const file of readdirSync(table).filter((f) => f.endsWith('.sim')).sort()) {
    const text = readFileSync(join(table, file), 'utf8');
    for (const [way, orientation] of [['upright', null], ['turned', 3]]) {
      const png = `${file.slice(0, -4)}-${way}.png`;
      pngs.push(png);
      for (const line of text.replaceAll('@PNG@', png).split('\n')) {
        parts.push(`${line}\n`);
        if (orientation !== null && line.split('#')[0].trim() === 'start') {
          parts.push(`orientation ${orientation}\n`);
        }
      }
    }
  }
  return { script: parts.join(''), pngs };
}

test('the table of scenes: the page\'s runner and quarn-sim agree to the pixel', async () => {
  await withPage(async ({ page, problems }) => {
    let compared = 0;
    for (const [i, [width, height]] of NAMED_SCREENS.entries()) {
      const lang = i % 2 === 0 ? 'en' : 'ru';
      const what = `${width}x${height} in ${lang}`;
      const { script, pngs } = tableScript(width, height, lang);
      assert.ok(pngs.length >= 30, 'the table is there');
      const sim = await quarnSim(script);
      assert.equal(sim.status, 0, `${what}: quarn-sim: ${sim.errors}`);
      const web = await page.evaluate((t) => window.quarn.runScript(t, { checkPanel: true }), script);
      assert.equal(web.status, 0, `${what}: ${web.errors}`);
      assert.deepEqual(web.lines, sim.lines, `${what}: the lines`);
      assert.deepEqual(Object.keys(web.files).sort(), [...pngs].sort(), what);
      for (const png of pngs) {
        assert.equal(pngDifference(Buffer.from(web.files[png], 'base64'), sim.files[png]), null,
                     `${what}: ${png}`);
        ++compared;
      }
    }
    console.log(`${compared} scenes of the table compared with quarn-sim`);
    assert.deepEqual(problems, []);
  });
});

test('script errors: the same status and message as quarn-sim', async () => {
  await withPage(async ({ page }) => {
    const cases = [
      'start\ntap ok\nbogus\n',
      'tap ok\n',
      'start\nhold ok\n',
      'start\nmenu 101\n',
      'screen 0 10\n',
    ];
    for (const script of cases) {
      const sim = await quarnSim(script);
      const web = await page.evaluate((t) => window.quarn.runScript(t), script);
      assert.equal(web.status, sim.status, script);
      assert.equal(web.errors, sim.errors, script);
      assert.deepEqual(web.lines, sim.lines, script);
    }
    // The game on the page went on meanwhile.
    assert.equal(await page.evaluate(() => window.quarn.running()), true);
  });
});

test('what quarn-sim refuses the page\'s runner refuses alike; a large script spoils nothing', async () => {
  await withPage(async ({ page, problems }) => {
    const long = 'start\n' + '#'.repeat((1 << 20) + 1) + '\nexit\n';
    // 1.3 MB of comments around a short game: far more than the stack.
    const large = `${'# a comment line of a long script\n'.repeat(40000)}start\ntap ok\nstate\nexit\n`;
    const cases = [
      ['a NUL byte', 'start\n\0tap ok\nexit\n'],
      ['a NUL byte at the end', 'start\nexit\n\0'],
      ['a line over 1 MiB', long],
      ['a large script', large],
      ['a small one after it', 'start\ntap right\nstate\nexit\n'],
    ];
    for (const [what, script] of cases) {
      const sim = await quarnSim(script);
      const web = await page.evaluate((t) => window.quarn.runScript(t), script);
      assert.equal(web.status, sim.status, what);
      assert.equal(web.errors, sim.errors, what);
      assert.deepEqual(web.lines, sim.lines, what);
    }
    assert.equal(await page.evaluate(() => window.quarn.running()), true);
    assert.deepEqual(problems, []);
  });
});
