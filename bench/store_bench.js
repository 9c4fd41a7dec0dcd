/* Speed of the works storage through the real executable: /api/save of the largest hunt
 * (every text at its limit, 12 stations, 8 teams) replacing one saved work, and /api/saved
 * and /api/state with 200 such works in the folder. The program runs with temporary
 * folders, on a port of its own, with the browser and the opener replaced by a script that
 * does nothing. Prints median, 95th percentile and mean per request; asserts nothing.
 * Goals on this machine: /api/save under 5 ms, /api/saved with 200 works under 30 ms.
 *
 *   node bench/store_bench.js            (uses build/tovrel-hunt, or HUNT_EXE)
 */
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const { spawnOwn } = require('../tests/pages/starter.js');

let port, host;  // the started program's
const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });

const shared = require('./largest_hunt.js');

// The list shows a saved work's summary as the editor writes it.
const largestHunt = (i) => ({ ...shared.largestHunt(i), _summary: '12 תחנות · 8 קבוצות' });

function request(method, urlPath, body, token) {
  return new Promise((resolve, reject) => {
    const headers = { Host: host };
    if (token) headers['X-Token'] = token;
    if (body !== undefined) headers['Content-Length'] = Buffer.byteLength(body);
    const req = http.request(
      { host: '127.0.0.1', port, method, path: urlPath, headers, agent },
      (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => resolve({ status: res.statusCode, body: Buffer.concat(chunks).toString() }));
      });
    req.on('error', reject);
    if (body !== undefined) req.write(body);
    req.end();
  });
}

async function timed(n, fn) {
  const times = [];
  for (let i = 0; i < n; i++) {
    const t = process.hrtime.bigint();
    await fn(i);
    times.push(Number(process.hrtime.bigint() - t) / 1e6);
  }
  times.sort((a, b) => a - b);
  const mean = times.reduce((a, b) => a + b, 0) / n;
  return { median: times[Math.floor(n / 2)], p95: times[Math.floor(n * 0.95)], mean };
}

function report(label, t) {
  console.log(`${label.padEnd(42)} median ${t.median.toFixed(2)} ms  p95 ${t.p95.toFixed(2)} ms  mean ${t.mean.toFixed(2)} ms`);
}

async function main() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'hunt-bench-'));
  const noop = path.join(root, 'noop.sh');
  fs.writeFileSync(noop, '#!/bin/sh\nexit 0\n', { mode: 0o755 });
  const started = await spawnOwn({
    PATH: '/usr/bin:/bin', HOME: root,
    XDG_CONFIG_HOME: path.join(root, 'config'), XDG_DATA_HOME: path.join(root, 'data'),
    XDG_DOCUMENTS_DIR: path.join(root, 'docs'),
    HUNT_BROWSER: noop, HUNT_OPENER: noop,
  });
  const { child, token } = started;
  port = started.port;
  host = '127.0.0.1:' + port;
  try {
    const api = (p, body) => request(body === undefined ? 'GET' : 'POST', p, body, token);
    const hunt = JSON.stringify(largestHunt(0));
    console.log(`largest hunt: ${Buffer.byteLength(hunt)} bytes of JSON`);

    const first = JSON.parse((await api('/api/save', JSON.stringify({ id: '', data: largestHunt(0) }))).body);
    const saveBody = `{"id":"${first.id}","data":${hunt}}`;
    await timed(20, () => api('/api/save', saveBody));  // warm up
    report('/api/save, largest hunt (500 runs)', await timed(500, async () => {
      const a = await api('/api/save', saveBody);
      if (a.status !== 200) throw new Error(a.body);
    }));
    const draftBody = `{"id":"${first.id}","data":${hunt}}`;
    report('/api/draft, largest hunt (500 runs)', await timed(500, () => api('/api/draft', draftBody)));

    for (let i = 1; i < 200; i++) await api('/api/save', JSON.stringify({ id: '', data: largestHunt(i) }));
    const listed = JSON.parse((await api('/api/saved')).body);
    if (listed.length !== 200) throw new Error(`expected 200 works, listed ${listed.length}`);
    await timed(10, () => api('/api/saved'));
    report('/api/saved, 200 works (200 runs)', await timed(200, () => api('/api/saved')));
    report('/api/state, 200 works and a draft (200 runs)', await timed(200, () => api('/api/state')));
    report('/api/load, largest hunt (500 runs)',
      await timed(500, () => api('/api/load', `{"id":"${first.id}"}`)));
  } finally {
    child.kill('SIGKILL');
    agent.destroy();
    fs.rmSync(root, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
