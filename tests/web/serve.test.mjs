// tools/web-serve.sh: its arguments, and the page served on 127.0.0.1.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { test } from 'node:test';
import { run } from './harness.mjs';

const script = join(process.env.QUARN_SOURCE_DIR, 'tools/web-serve.sh');

test('usage, and arguments that are refused', async () => {
  const help = await run('bash', [script, '--help']);
  assert.equal(help.status, 0);
  assert.match(help.stdout, /usage: tools\/web-serve.sh/);
  for (const args of [['abc'], ['80'], ['65536'], ['8080', '8081'], ['--bogus'], ['--dir'], ['1e3']]) {
    const r = await run('bash', [script, ...args]);
    assert.equal(r.status, 2, `${args.join(' ')}: ${r.stderr}`);
    assert.match(r.stderr, /web-serve: /);
  }
});

function freePort() {
  return new Promise((ok) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => ok(port));
    });
  });
}

test('serves the page on 127.0.0.1 and says where', async () => {
  const port = await freePort();
  const child = spawn('bash', [script, '--dir', process.env.QUARN_WEB_SITE, String(port)],
                      { stdio: ['ignore', 'pipe', 'pipe'], detached: true });
  try {
    const said = await new Promise((ok, fail) => {
      let out = '';
      child.stdout.on('data', (d) => {
        out += d;
        if (out.includes('\n')) ok(out);
      });
      child.on('exit', (code) => fail(new Error(`web-serve ended (${code})`)));
    });
    assert.match(said, new RegExp(`http://127\\.0\\.0\\.1:${port}/`));
    let page = null;
    for (let i = 0; i < 100 && !page; ++i) {
      page = await fetch(`http://127.0.0.1:${port}/`).catch(() => null);
      if (!page) await new Promise((ok) => setTimeout(ok, 50));
    }
    assert.equal(page.status, 200);
    assert.match(await page.text(), /<canvas id="panel"/);
    const wasm = await fetch(`http://127.0.0.1:${port}/quarn.wasm`);
    assert.equal(wasm.headers.get('content-type'), 'application/wasm');
  } finally {
    process.kill(-child.pid, 'SIGTERM');
  }
});
