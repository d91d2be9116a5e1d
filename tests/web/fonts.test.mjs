// The page's fonts are cut down to what the game draws: every character of
// every text of the game, in both languages, is in each of them, and so is
// the outline of the mark for a missing glyph.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { run, site } from './harness.mjs';

// A TrueType file's tables, its character map (formats 4 and 12) and
// whether a glyph has an outline.
function readFont(bytes) {
  const tables = {};
  const count = bytes.readUInt16BE(4);
  for (let i = 0; i < count; ++i) {
    const at = 12 + 16 * i;
    tables[bytes.toString('latin1', at, at + 4)] = { offset: bytes.readUInt32BE(at + 8),
                                                     length: bytes.readUInt32BE(at + 12) };
  }
  for (const t of ['cmap', 'head', 'loca', 'glyf']) assert.ok(tables[t], `a ${t} table`);
  const mapped = new Set();
  const cmap = tables.cmap.offset;
  for (let i = 0; i < bytes.readUInt16BE(cmap + 2); ++i) {
    const sub = cmap + bytes.readUInt32BE(cmap + 4 + 8 * i + 4);
    const format = bytes.readUInt16BE(sub);
    if (format === 4) {
      const segs = bytes.readUInt16BE(sub + 6) / 2;
      const ends = sub + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs,
            ranges = deltas + 2 * segs;
      for (let s = 0; s < segs; ++s) {
        const end = bytes.readUInt16BE(ends + 2 * s), start = bytes.readUInt16BE(starts + 2 * s);
        const delta = bytes.readInt16BE(deltas + 2 * s), range = bytes.readUInt16BE(ranges + 2 * s);
        for (let c = start; c <= end && c !== 0xffff; ++c) {
          let g = 0;
          if (range === 0) g = (c + delta) & 0xffff;
          else {
            g = bytes.readUInt16BE(ranges + 2 * s + range + 2 * (c - start));
            if (g) g = (g + delta) & 0xffff;
          }
          if (g) mapped.add(c);
        }
      }
    } else if (format === 12) {
      const groups = bytes.readUInt32BE(sub + 12);
      for (let g = 0; g < groups; ++g) {
        const at = sub + 16 + 12 * g;
        for (let c = bytes.readUInt32BE(at); c <= bytes.readUInt32BE(at + 4); ++c) mapped.add(c);
      }
    }
  }
  const longLoca = bytes.readInt16BE(tables.head.offset + 50) === 1;
  const loca = (i) => (longLoca ? bytes.readUInt32BE(tables.loca.offset + 4 * i)
                                : 2 * bytes.readUInt16BE(tables.loca.offset + 2 * i));
  return { mapped, outline: (glyph) => loca(glyph + 1) > loca(glyph) };
}

test('every character of the game\'s texts is in each of the page\'s fonts', async () => {
  const r = await run(process.env.QUARN_GAME_TEXTS, []);
  assert.equal(r.status, 0, r.stderr);
  const texts = r.stdout.split('\n').filter(Boolean);
  // Both languages are there: a Russian letter and an English word.
  assert.ok(texts.some((t) => /[а-яё]/.test(t)) && texts.some((t) => /[A-Za-z]{4}/.test(t)));
  const wanted = new Set();
  for (const t of texts) for (const ch of t.replaceAll('\\n', '')) wanted.add(ch.codePointAt(0));
  // What the game prints into them: digits, and the signs of its formats.
  for (const ch of '0123456789-:.%?') wanted.add(ch.codePointAt(0));
  const dir = join(site(), 'fonts');
  const files = readdirSync(dir).filter((f) => f.endsWith('.ttf'));
  assert.deepEqual(files.sort(), ['LiberationSans-Bold.ttf', 'LiberationSans-Regular.ttf']);
  for (const f of files) {
    const font = readFont(readFileSync(join(dir, f)));
    const missing = [...wanted].filter((c) => !font.mapped.has(c))
      .map((c) => `U+${c.toString(16).toUpperCase().padStart(4, '0')} ${String.fromCodePoint(c)}`);
    assert.deepEqual(missing, [], f);
    assert.ok(font.outline(0), `${f}: the mark for a missing glyph is drawn`);
    // Cut down: far fewer characters than the whole font's thousands.
    assert.ok(font.mapped.size < 400, `${f}: ${font.mapped.size} characters`);
  }
});

test('the texts\' tool and the icon tool answer --help and refuse what they cannot take', async () => {
  const icon = join(process.env.QUARN_SOURCE_DIR, 'host/web/make_icon.py');
  const panel = join(process.env.QUARN_SOURCE_DIR, 'docs/screenshots/start-600x800-en.png');
  const tools = [
    { cmd: process.env.QUARN_GAME_TEXTS, name: 'web_game_texts', wrong: [['x']] },
    { cmd: '/usr/bin/python3', pre: [icon], name: 'make_icon.py',
      wrong: [['x'], [panel, '0', '0', '601', '/dev/null', '64'], [panel, '0x1', '0', '8', '/dev/null', '64'],
              [panel, '0', '0', '8', '/dev/null', '2000'], ['/dev/null', '0', '0', '8', '/dev/null', '64']] },
  ];
  for (const t of tools) {
    const help = await run(t.cmd, [...(t.pre || []), '--help']);
    assert.equal(help.status, 0, t.name);
    assert.match(help.stdout, new RegExp(`^usage: ${t.name.replace('.', '\\.')}`));
    for (const args of t.wrong) {
      const r = await run(t.cmd, [...(t.pre || []), ...args]);
      assert.equal(r.status, 2, `${t.name} ${args.join(' ')}: ${r.stderr}`);
      assert.ok(r.stderr.length > 0, `${t.name} ${args.join(' ')} says why`);
    }
  }
});
