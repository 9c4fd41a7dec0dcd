/* Speed of adding a picture in the editor: the time the editor's picture path
 * (Picture.shrink: decode with the photo's orientation, scale to at most 640 px, encode to
 * fit the record) takes for a 12-megapixel photo (4000 x 3000 JPEG of photo-like noise,
 * which JPEG finds hard), in Debian's headless Chromium against the real executable, over
 * 10 runs; also the length of the result. Goal: under 1 s.
 *
 * Prints figures; asserts nothing.
 *
 *   node bench/picture_bench.js           (uses build/tovrel-hunt, or HUNT_EXE)
 */
'use strict';
const { startHunt, launchBrowser } = require('../tests/pages/harness');
const { install } = require('../tests/pages/picture_fixtures');

const RUNS = 10;

function stats(xs) {
  const s = xs.slice().sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return `median ${at(0.5).toFixed(0)} ms, 95th percentile ${at(0.95).toFixed(0)} ms, max ${s[s.length - 1].toFixed(0)} ms`;
}

(async () => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  try {
    await hunt.api('/api/accept', {});
    const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
    await page.goto(hunt.base + '/');
    await page.waitForFunction(() => document.getElementById('status').textContent !== '');
    await page.evaluate(install);
    const got = await page.evaluate(async (runs) => {
      const file = await fixtures.bigPhoto(4000, 3000);
      const times = [];
      let url = '';
      await Picture.shrink(file); // warm the engine
      for (let i = 0; i < runs; i++) {
        const t0 = performance.now();
        url = await Picture.shrink(file);
        times.push(performance.now() - t0);
      }
      return { times, size: file.size, length: url.length };
    }, RUNS);
    console.log(`12-megapixel JPEG of ${(got.size / 1e6).toFixed(1)} MB to a picture of ${got.length} characters`);
    console.log(`adding a picture, ${RUNS} runs: ${stats(got.times)} (goal: under 1000 ms)`);
  } finally {
    await browser.close();
    await hunt.stop();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
