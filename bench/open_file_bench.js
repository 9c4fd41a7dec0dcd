/* A start with a hunt file against a plain start, in Debian's headless Chromium against the
 * real executable: the time from starting the executable to its editor window showing the
 * hunt. The browser the program starts is a recorder; the bench opens the address it was
 * given in an already running Chromium, as the program's own window would, and waits for
 * the form: filled from the window state (plain), or holding the file's hunt with its
 * message (with a file). The two kinds alternate over ROUNDS starts each, on fresh folders.
 * Goal: the median of a start with a file within 1.2 times that of a plain start.
 *
 * Prints figures; asserts nothing.
 *
 *   node bench/open_file_bench.js            (uses build/tovrel-hunt, or HUNT_EXE)
 */
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launchBrowser, freePort, waitFor } = require('../tests/pages/harness');
const { largestHunt } = require('./largest_hunt.js');

const ROUNDS = 15;
const EXE = process.env.HUNT_EXE || path.join(__dirname, '..', 'build', 'tovrel-hunt');

function median(xs) {
  const s = xs.slice().sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

// Starts the program on fresh folders, with or without a file; resolves with the address it
// asked the browser to open, and a stop function.
async function start(file) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hunt-bench-'));
  fs.mkdirSync(`${dir}/rec`);
  fs.writeFileSync(`${dir}/browser.sh`, `#!/bin/sh\nprintf '%s\\n' "$1" > ${dir}/rec/w.tmp && mv ${dir}/rec/w.tmp ${dir}/rec/w\n`, { mode: 0o755 });
  const port = await freePort();
  const child = spawn(EXE, file ? [file] : [], {
    env: {
      PATH: '/usr/bin:/bin', HOME: dir, XDG_CONFIG_HOME: `${dir}/config`, XDG_DATA_HOME: `${dir}/data`,
      XDG_DOCUMENTS_DIR: `${dir}/docs`, HUNT_BROWSER: `${dir}/browser.sh`, HUNT_OPENER: '/bin/true', HUNT_PORT: String(port),
    },
    stdio: 'ignore',
  });
  const stop = () => { child.kill('SIGKILL'); fs.rmSync(dir, { recursive: true, force: true }); };
  try {
    const address = await waitFor(() => fs.existsSync(`${dir}/rec/w`) && fs.readFileSync(`${dir}/rec/w`, 'utf8').trim().replace(/^--app=/, ''),
      'the program to open its window', 10000, 2);
    return { address, stop };
  } catch (e) {
    stop();
    throw e;
  }
}

async function once(browser, file, title) {
  const page = await browser.newPage();
  const t0 = performance.now();
  const run = await start(file);
  try {
    await page.goto(run.address);
    if (file) {
      await page.waitForFunction((want) => document.getElementById('title').value === want &&
        !document.getElementById('toast').hidden, title, { polling: 'raf' });
    } else {
      await page.waitForFunction(() => document.getElementById('status').textContent !== '', null, { polling: 'raf' });
    }
    return performance.now() - t0;
  } finally {
    await page.close();
    run.stop();
  }
}

(async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hunt-bench-file-'));
  const hunt = largestHunt();
  const file = path.join(dir, 'ציד.hunt');
  fs.writeFileSync(file, JSON.stringify(hunt));
  const browser = await launchBrowser();
  const plain = [];
  const withFile = [];
  try {
    await once(browser, null); // the browser's own first page load is not the program's
    for (let i = 0; i < ROUNDS; i++) {
      plain.push(await once(browser, null));
      withFile.push(await once(browser, file, hunt.title));
    }
  } finally {
    await browser.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  const p = median(plain);
  const f = median(withFile);
  console.log(`start to an editor showing its hunt, ${ROUNDS} starts each: plain median ${p.toFixed(1)} ms, ` +
    `with a file (the largest hunt, ${JSON.stringify(hunt).length} bytes) median ${f.toFixed(1)} ms, ` +
    `ratio ${(f / p).toFixed(2)} (goal at most 1.2)`);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
