/* Layout speed of the print kit: the kit page of the largest hunt (every text at its limit,
 * 12 stations, 8 teams, a 24-letter code) in Debian's headless Chromium, laid out as for
 * printing. Two figures per run, each from a fresh page:
 *   layout: from the start of navigation to the end of a forced layout at the load event,
 *           with print media and a viewport as wide as the page's content (186 mm), so it
 *           covers parsing, the kit script and the whole layout;
 *   script+style+layout: the renderer's own time in those three, from its performance
 *           counters (less swayed by other processes than the wall clock);
 *   pdf:    the page printed to PDF by the browser (pagination and drawing of every page).
 * With HUNT_EXE_BASE naming a second executable (for example one built from an earlier
 * commit), the two are measured in the same run, alternating, so that the machine's load
 * falls on both alike, and the ratio of the medians is printed; the goal is at most 1.15.
 *
 *   node bench/kit_bench.js [runs]      (uses build/tovrel-hunt, or HUNT_EXE; 12 runs; needs
 *                                        the page tests' npm packages in tests/pages/node_modules)
 */
'use strict';
const path = require('path');

const pages = path.join(__dirname, '..', 'tests', 'pages');
const { launchBrowser } = require(path.join(pages, 'harness.js'));
const { spawnOwn } = require(path.join(pages, 'starter.js'));
const fs = require('fs');
const os = require('os');
const { largestHunt } = require('./largest_hunt');

const runs = Number(process.argv[2]) || 12;

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
}

// Starts an executable on a port of its own with temporary folders; its windows are not
// opened, only written down. Resolves with { base, token, stop }.
async function start(exe) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hunt-kit-bench-'));
  fs.writeFileSync(`${dir}/browser.sh`, `#!/bin/sh\nprintf '%s\\n' "$@" >> ${dir}/windows\n`, { mode: 0o755 });
  let started;
  try {
    started = await spawnOwn({
      PATH: '/usr/bin:/bin', HOME: dir, XDG_CONFIG_HOME: `${dir}/config`, XDG_DATA_HOME: `${dir}/data`,
      XDG_DOCUMENTS_DIR: `${dir}/docs`, HUNT_BROWSER: `${dir}/browser.sh`, HUNT_OPENER: '/bin/true',
    }, { exe });
  } catch (e) {
    fs.rmSync(dir, { recursive: true, force: true });
    throw e;
  }
  const { child, port, token } = started;
  const base = `http://127.0.0.1:${port}`;
  const stop = () => { child.kill('SIGKILL'); fs.rmSync(dir, { recursive: true, force: true }); };
  const windows = () => (fs.existsSync(`${dir}/windows`) ? fs.readFileSync(`${dir}/windows`, 'utf8') : '')
    .split('\n').filter((l) => l.startsWith('--app=')).map((l) => l.slice(6));
  const api = (route, body) => fetch(base + route, { method: 'POST', headers: { 'X-Token': token }, body: JSON.stringify(body) });
  return { base, windows, api, stop };
}

// The kit address (without auto) of a print job of the largest hunt, from a started program.
async function kitAddress(hunt) {
  const before = hunt.windows().length;
  const res = await hunt.api('/api/print', { data: largestHunt(), parts: null });
  if (res.status !== 200) throw new Error('/api/print: ' + res.status);
  for (let i = 0; i < 200; i++) {
    const w = hunt.windows();
    if (w.length > before) return w[w.length - 1].replace('auto=1&', '');
    await new Promise((r) => setTimeout(r, 20));
  }
  throw new Error('no kit window opened');
}

async function once(browser, address) {
  const page = await browser.newPage({ viewport: { width: 703, height: 1000 } });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  await page.emulateMedia({ media: 'print' });
  await page.addInitScript(() => {
    addEventListener('load', () => {
      document.body.getBoundingClientRect();
      window.laidOut = performance.now();
    });
  });
  await page.goto(address);
  const layout = await page.evaluate(() => window.laidOut);
  // The renderer's own time in script, style and layout, which the load of other processes
  // inflates less than the wall clock.
  const metrics = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const work = (metrics.ScriptDuration + metrics.RecalcStyleDuration + metrics.LayoutDuration) * 1000;
  const t0 = process.hrtime.bigint();
  const pdf = await page.pdf({ preferCSSPageSize: true, printBackground: true });
  const pdfMs = Number(process.hrtime.bigint() - t0) / 1e6;
  await page.close();
  return { layout, work, pdf: pdfMs, bytes: pdf.length };
}

async function main() {
  const exes = [{ name: 'this build', exe: process.env.HUNT_EXE || path.join(__dirname, '..', 'build', 'tovrel-hunt') }];
  if (process.env.HUNT_EXE_BASE) exes.push({ name: 'base', exe: process.env.HUNT_EXE_BASE });
  const browser = await launchBrowser();
  const hunts = [];
  try {
    for (const e of exes) {
      const hunt = await start(e.exe);
      hunts.push(hunt);
      e.address = await kitAddress(hunt);
      e.layout = [];
      e.work = [];
      e.pdf = [];
    }
    // One warm-up of each fills the caches; then the builds alternate.
    for (let i = -1; i < runs; i++) {
      for (const e of exes) {
        const r = await once(browser, e.address);
        if (i >= 0) {
          e.layout.push(r.layout);
          e.work.push(r.work);
          e.pdf.push(r.pdf);
        }
      }
    }
    const fmt = (xs) => `median ${median(xs).toFixed(0)} ms (least ${Math.min(...xs).toFixed(0)})`;
    for (const e of exes) {
      console.log(`kit of the largest hunt, ${e.name}: layout ${fmt(e.layout)}, script+style+layout ${fmt(e.work)}, ` +
        `pdf ${fmt(e.pdf)}; ${runs} runs`);
    }
    if (exes.length === 2) {
      const [a, b] = exes;
      const ratio = (k) => (median(a[k]) / median(b[k])).toFixed(3);
      console.log(`ratio of medians this build / base: layout ${ratio('layout')}, script+style+layout ${ratio('work')}, ` +
        `pdf ${ratio('pdf')} (goal for the layout <= 1.15)`);
    }
  } finally {
    await browser.close();
    for (const h of hunts) await h.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
