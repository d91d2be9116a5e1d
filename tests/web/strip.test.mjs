// The page's scripts go out without comments or indentation: the program
// itself must not change, strings, templates and regular expressions that
// look like comments included.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { run } from './harness.mjs';

const script = join(process.env.QUARN_SOURCE_DIR, 'host/web/strip_comments.cjs');
const acorn = process.env.QUARN_ACORN || '/usr/share/nodejs/acorn/dist/acorn.js';

async function strip(text) {
  const dir = mkdtempSync(join(tmpdir(), 'quarn-strip-'));
  try {
    writeFileSync(join(dir, 'in.js'), text);
    const r = await run(process.execPath, [script, acorn, join(dir, 'in.js'), join(dir, 'out.js')]);
    return { ...r, out: r.status === 0 ? readFileSync(join(dir, 'out.js'), 'utf8') : null };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

test('comments and indentation go; what only looks like a comment stays', async () => {
  const source = [
    '// A module.',
    "import { a } from './a.js';",
    '',
    '/* A block',
    '   over lines. */',
    'export function f(x) {',
    "  const s = 'http://x // y /* z */';  // a note",
    '  const r = /\\/\\/ no/g;',
    '  const t = `one',
    '      two // kept`;',
    '  return [s, r, t, x / 2 / a];',
    '}',
    '',
  ].join('\n');
  const r = await strip(source);
  assert.equal(r.status, 0, r.stderr);
  assert.equal(r.out, [
    "import { a } from './a.js';",
    'export function f(x) {',
    "const s = 'http://x // y /* z */';",
    'const r = /\\/\\/ no/g;',
    'const t = `one',
    '      two // kept`;',
    'return [s, r, t, x / 2 / a];',
    '}',
    '',
  ].join('\n'));
});

// Between two tokens a comment is a space, and a line break where it held
// one, which ends a statement after return.
test('a comment between tokens keeps them apart, and its line break', async () => {
  const r = await strip('function g(b, x) {\n  if (typeof/* x */b) x = x+/* */+x;\n  return /*\n*/ x;\n}\n');
  assert.equal(r.status, 0, r.stderr);
  assert.equal(r.out, 'function g(b, x) {\nif (typeof b) x = x+ +x;\nreturn\nx;\n}\n');
});

test('a script that does not parse is an error', async () => {
  const r = await strip('function (\n');
  assert.notEqual(r.status, 0);
  assert.equal(r.out, null);
});
