// The shared starter of the real executable for page tests and benchmarks: a free port, a
// fresh instance value (HUNT_INSTANCE) that the program echoes on every answer, and a wait
// for the answer of that very program, so another test's program at the same port is never
// taken for this one. Needs nothing outside Node.js.
'use strict';
const { spawn } = require('node:child_process');
const crypto = require('node:crypto');
const http = require('node:http');
const net = require('node:net');
const path = require('node:path');

const ROOT = path.resolve(__dirname, '..', '..');
const EXE = process.env.HUNT_EXE || path.join(ROOT, 'build', 'tovrel-hunt');

function get(port, urlPath) {
  return new Promise((resolve, reject) => {
    const req = http.get({ host: '127.0.0.1', port, path: urlPath, headers: { Host: `127.0.0.1:${port}` } }, (res) => {
      let body = '';
      res.setEncoding('utf8');
      res.on('data', (c) => (body += c));
      res.on('end', () => resolve({ status: res.statusCode, body, instance: res.headers['x-hunt-instance'] }));
    });
    req.on('error', reject);
  });
}

// Polls until check() gives a truthy value and resolves with it; the program, the browser and
// the stand-in site each do their work on their own time. Fails after `ms` with `what`.
async function waitFor(check, what, ms = 5000, every = 25) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, every));
  }
}

// A loopback port that is free now, outside the ephemeral range (so the program's own port
// can never be one the system hands out to a client), as the C++ harness picks one.
async function freePort() {
  for (;;) {
    const port = 20000 + Math.floor(Math.random() * 10000);
    const free = await new Promise((resolve) => {
      const probe = net.createServer();
      probe.once('error', () => resolve(false));
      probe.listen(port, '127.0.0.1', () => probe.close(() => resolve(true)));
    });
    if (free) return port;
  }
}

// Asks for the editor page once; its token when the program that answered is the one
// started with that instance value (it echoes HUNT_INSTANCE in X-Hunt-Instance).
async function editorToken(port, instance) {
  try {
    const r = await get(port, '/');
    const m = /var TOKEN = "([0-9a-f]+)"/.exec(r.body);
    return r.status === 200 && r.instance === instance && m ? m[1] : null;
  } catch (e) {
    return null; // not up yet
  }
}

const exited = (child) => child.exitCode !== null || child.signalCode !== null;

// Starts the program on a free port with a fresh instance value and waits for its own
// answer. A port is free when picked, not when the program binds it: another test may take
// it in between, and then this program defers to that one (and ends) or serves elsewhere.
// Such a start is ended and made again on another port. `args` are the program's arguments;
// `port`, when given, is tried first (a fixed address, as a person's program has).
// Resolves with { child, port, token, instance }.
async function spawnOwn(env, { tries = 5, exe = EXE, args = [], port: wanted = 0 } = {}) {
  for (let i = 0; i < tries; i++) {
    const port = i === 0 && wanted ? wanted : await freePort();
    const instance = crypto.randomBytes(8).toString('hex');
    const child = spawn(exe, args, { env: { ...env, HUNT_PORT: String(port), HUNT_INSTANCE: instance }, stdio: 'ignore' });
    const end = Date.now() + 10000;
    while (Date.now() < end && !exited(child)) {
      const token = await editorToken(port, instance);
      if (token) return { child, port, token, instance };
      await new Promise((r) => setTimeout(r, 10));
    }
    child.kill('SIGKILL');
  }
  throw new Error('timed out waiting for the program to answer as the one this test started');
}

module.exports = { EXE, get, waitFor, freePort, editorToken, spawnOwn };
