// tools/web-serve.sh: its arguments, and the page served on 127.0.0.1.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { connect, createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { run } from './harness.mjs';

const script = join(process.env.QUARN_SOURCE_DIR, 'tools/web-serve.sh');

test('usage, and arguments that are refused', async () => {
  const help = await run('bash', [script, '--help']);
  assert.equal(help.status, 0);
  assert.match(help.stdout, /usage: tools\/web-serve.sh/);
  for (const args of [['abc'], ['80'], ['65536'], ['8080', '8081'], ['--bogus'], ['--dir'], ['1e3'],
                      ['--timeout'], ['--timeout', '0'], ['--timeout=1.5'], ['--timeout', '3601']]) {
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

// web-serve.sh on a free port with these arguments, once it says it serves.
async function startServer(args) {
  const port = await freePort();
  const child = spawn('bash', [script, ...args, String(port)],
                      { stdio: ['ignore', 'pipe', 'pipe'], detached: true });
  let err = '';
  child.stderr.on('data', (d) => { err += d; });
  await new Promise((ok, fail) => {
    child.stdout.on('data', (d) => { if (String(d).includes('\n')) ok(); });
    child.on('exit', (code) => fail(new Error(`web-serve ended (${code}): ${err}`)));
  });
  return { port, stop: () => process.kill(-child.pid, 'SIGTERM') };
}

// One request as written, on a connection of its own: the status.
function request(port, text) {
  return new Promise((ok, fail) => {
    const socket = connect(port, '127.0.0.1', () => socket.end(text));
    let got = '';
    socket.on('data', (d) => { got += d; });
    socket.on('error', fail);
    socket.on('close', () => ok(Number((/^HTTP\/1\.\d (\d{3})/.exec(got) || [])[1])));
  });
}

// A folder of the page's kind with links in and out of it.
function plantSite() {
  const site = mkdtempSync(join(tmpdir(), 'quarn-serve-'));
  writeFileSync(join(site, 'index.html'), '<p>quarn');
  mkdirSync(join(site, 'sub'));
  writeFileSync(join(site, 'sub', 'a.txt'), 'a');
  mkdirSync(join(site, 'linked-index'));
  symlinkSync('/etc/passwd', join(site, 'linked-index', 'index.html'));
  symlinkSync('/etc/passwd', join(site, 'passwd'));
  symlinkSync('/etc', join(site, 'etc'));
  symlinkSync('../index.html', join(site, 'sub', 'inside'));
  return site;
}

test('only the folder\'s own files, no listings, and only to requests for 127.0.0.1 or localhost', async () => {
  const site = plantSite();
  const server = await startServer(['--dir', site]);
  try {
    const get = (path, host = '127.0.0.1') =>
      request(server.port, `GET ${path} HTTP/1.1\r\nHost: ${host}\r\nConnection: close\r\n\r\n`);
    for (const [path, status] of [
      ['/', 200], ['/sub/a.txt', 200], ['/sub/inside', 200],
      ['/sub/', 404], ['/passwd', 404], ['/etc/passwd', 404], ['/etc/', 404], ['/linked-index/', 404],
      ['/%2e%2e/%2e%2e/etc/passwd', 404],
    ]) {
      assert.equal(await get(path), status, path);
    }
    const p = server.port;
    for (const [host, status] of [
      ['127.0.0.1', 200], [`127.0.0.1:${p}`, 200], ['localhost', 200], [`LocalHost:${p}`, 200],
      ['evil.example', 403], [`evil.example:${p}`, 403], ['localhost.', 403], [`localhost:${p + 1}`, 403],
      ['127.0.0.2', 403], ['', 403],
    ]) {
      assert.equal(await get('/', host), status, `Host: ${host}`);
    }
    // No browser leaves it out; a plain HTTP/1.0 client may.
    assert.equal(await request(p, 'GET / HTTP/1.0\r\n\r\n'), 200, 'no Host at all');
  } finally {
    server.stop();
    rmSync(site, { recursive: true, force: true });
  }
});

test('a connection that sends no whole request in time is closed, and others are served meanwhile', async () => {
  const site = plantSite();
  const server = await startServer(['--dir', site, '--timeout', '1']);
  const sockets = [];
  try {
    // Half-sent requests, kept alive a byte at a time as a slow client would.
    const closed = [];
    for (let i = 0; i < 20; ++i) {
      const socket = connect(server.port, '127.0.0.1');
      socket.on('error', () => {});
      sockets.push(socket);
      socket.write('GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ');
      const drip = setInterval(() => socket.write('x'), 200);
      closed.push(new Promise((ok) => socket.on('close', () => { clearInterval(drip); ok(); })));
    }
    const page = await fetch(`http://127.0.0.1:${server.port}/`);
    assert.equal(page.status, 200);
    let bound;
    const late = new Promise((ok) => { bound = setTimeout(() => ok('late'), 30000); });
    const outcome = await Promise.race([Promise.all(closed).then(() => 'closed'), late]);
    clearTimeout(bound);
    assert.equal(outcome, 'closed', 'half-sent requests still held after 30 s');
  } finally {
    for (const socket of sockets) socket.destroy();
    server.stop();
    rmSync(site, { recursive: true, force: true });
  }
});
