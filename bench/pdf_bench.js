/* Speed of the PDF output: /api/pdf of the sample hunt end to end (job, name, browser run,
 * size check, rename) against a bare run of the same browser with the same arguments
 * printing the same kit address, the two alternating in one run so that the machine's load
 * falls on both alike. The program runs with temporary folders on a port of its own; its
 * browser is Debian's Chromium behind a wrapper that keeps it off the network, and the bare
 * run goes through the same wrapper. Prints the medians and their ratio; the goal is a
 * ratio of at most 1.15, and the exit status is 1 when it is missed.
 *
 *   node bench/pdf_bench.js [runs]      (uses build/tovrel-hunt, or HUNT_EXE; 8 runs each)
 */
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const exe = process.env.HUNT_EXE || path.join(__dirname, '..', 'build', 'tovrel-hunt');
const runs = Number(process.argv[2]) || 8;
const { spawnOwn } = require('../tests/pages/starter.js');

let port, host;  // the started program's
const sample = fs.readFileSync(path.join(__dirname, '..', 'tests', 'fixtures', 'sample_hunt.json'), 'utf8');

function request(method, urlPath, body, token) {
  return new Promise((resolve, reject) => {
    const headers = { Host: host, Connection: 'close' };
    if (token) headers['X-Token'] = token;
    if (body !== undefined) headers['Content-Length'] = Buffer.byteLength(body);
    const req = http.request({ host: '127.0.0.1', port, method, path: urlPath, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, body: Buffer.concat(chunks).toString() }));
    });
    req.on('error', reject);
    req.end(body);
  });
}

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

// Runs a program to its end; resolves with the milliseconds it took.
function timed(argv) {
  const t0 = process.hrtime.bigint();
  return new Promise((resolve, reject) => {
    const p = spawn(argv[0], argv.slice(1), { stdio: 'ignore' });
    p.on('error', reject);
    p.on('exit', () => resolve(Number(process.hrtime.bigint() - t0) / 1e6));
  });
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hunt-pdf-bench-'));
  const wrapper = path.join(dir, 'browser.sh');
  // Program windows are not wanted here; print runs write their arguments down for the bare run.
  fs.writeFileSync(wrapper, `#!/bin/sh
case " $* " in *" --headless=new "*) ;; *) exit 0;; esac
[ -n "$BARE" ] || printf '%s\\n' "$@" > ${dir}/args.txt
exec /usr/bin/chromium --host-resolver-rules='MAP * ~NOTFOUND , EXCLUDE 127.0.0.1' \\
  --disable-background-networking --disable-component-update --disable-sync "$@"
`, { mode: 0o755 });
  const started = await spawnOwn({
    PATH: '/usr/bin:/bin', HOME: dir, XDG_CONFIG_HOME: `${dir}/config`, XDG_DATA_HOME: `${dir}/data`,
    XDG_DOCUMENTS_DIR: `${dir}/docs`, HUNT_BROWSER: wrapper, HUNT_OPENER: '/bin/true',
  }, { exe });
  const { child, token } = started;
  port = started.port;
  host = '127.0.0.1:' + port;
  try {
    const body = JSON.stringify({ name: 'bench', data: JSON.parse(sample), parts: null });
    const api = [];
    const bare = [];
    // One warm-up of each fills the profile folder and the page cache.
    for (let i = -1; i < runs; i++) {
      const t0 = process.hrtime.bigint();
      const r = await request('POST', '/api/pdf', body, token);
      const ms = Number(process.hrtime.bigint() - t0) / 1e6;
      if (r.status !== 200) throw new Error('/api/pdf: ' + r.body);
      // The same arguments the program used, printing the same kit address elsewhere.
      const args = fs.readFileSync(`${dir}/args.txt`, 'utf8').split('\n').filter(Boolean)
        .map((a) => (a.startsWith('--print-to-pdf=') ? `--print-to-pdf=${dir}/bare.pdf` : a));
      process.env.BARE = '1';
      const bareMs = await timed([wrapper, ...args]);
      delete process.env.BARE;
      if (!fs.existsSync(`${dir}/bare.pdf`)) throw new Error('the bare run wrote no PDF');
      fs.rmSync(`${dir}/bare.pdf`);
      if (i >= 0) {
        api.push(ms);
        bare.push(bareMs);
      }
    }
    const ratio = median(api) / median(bare);
    console.log(`pdf: /api/pdf of the sample hunt median ${median(api).toFixed(0)} ms, ` +
      `bare browser run ${median(bare).toFixed(0)} ms, ratio ${ratio.toFixed(3)} (goal <= 1.15, ${runs} runs each)`);
    if (ratio > 1.15) process.exitCode = 1;
  } finally {
    child.kill('SIGKILL');
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
