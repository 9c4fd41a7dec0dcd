/* Size and start-up speed of the phone game file: the sample hunt exported by the real
 * executable (on a port of its own, with temporary folders), then opened from file:// in
 * Debian's headless Chromium with the CPU slowed four times, as on a modest phone. Time to
 * interactive is the moment the page's scripts have run, the intro is drawn and its buttons
 * answer taps (the end of DOMContentLoaded, since every script of the page is inline and
 * runs before it). Prints the file's size and the median, 95th percentile and mean over 20
 * fresh browser contexts; asserts nothing.
 * Goals: the file under 100 kB, time to interactive under 200 ms.
 *
 *   node bench/game_bench.js          (uses build/tovrel-hunt, or HUNT_EXE; needs the page
 *                                      tests' npm packages in tests/pages/node_modules)
 */
'use strict';
const fs = require('fs');
const path = require('path');
const { pathToFileURL } = require('url');

const pages = path.join(__dirname, '..', 'tests', 'pages');
const { startHunt, launchBrowser } = require(path.join(pages, 'harness.js'));
const { sample, packed } = require(path.join(pages, 'game_hunts.js'));

const RUNS = 20;

function stats(list) {
  const s = [...list].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  const mean = s.reduce((a, b) => a + b, 0) / s.length;
  return `median ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms, mean ${mean.toFixed(1)} ms`;
}

async function main() {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  try {
    const res = await hunt.api('/api/export', { name: 'sample', data: packed(sample()) });
    const file = (await res.json()).path;
    const size = fs.statSync(file).size;
    console.log(`phone game file of the sample hunt: ${size} bytes (${(size / 1000).toFixed(1)} kB)`);

    const ready = [];
    const loaded = [];
    for (let i = 0; i < RUNS; i++) {
      const ctx = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
      const page = await ctx.newPage();
      const cdp = await ctx.newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      await page.goto(pathToFileURL(file).href);
      await page.waitForSelector('[data-team]');
      const t = await page.evaluate(() => {
        const n = performance.getEntriesByType('navigation')[0];
        return { ready: n.domContentLoadedEventEnd, loaded: n.loadEventEnd };
      });
      ready.push(t.ready);
      loaded.push(t.loaded);
      await ctx.close();
    }
    console.log(`time to interactive from file://, CPU slowed 4x: ${stats(ready)}`);
    console.log(`load event end, same runs: ${stats(loaded)}`);
  } finally {
    await browser.close();
    hunt.stop();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
