/* Speed of the editor window in Debian's headless Chromium against the real executable.
 *
 * Keystrokes: with the largest hunt (12 stations, 8 teams, a 12-letter code, every text
 * long), the time from an input event in a station field to the end of the redraw it
 * causes (preview, status box, problem mark, and the style and layout they need), over
 * 200 keystrokes in the page; once at full speed and once with the CPU slowed 4 times.
 * Goals: median under 4 ms and 95th percentile under 16 ms; under 50 ms at the 95th
 * percentile slowed 4 times.
 *
 * Start: the time from starting the executable to the editor being interactive (its form
 * filled from the window state) in an already running headless Chromium, over 10 starts.
 *
 * Prints figures; asserts nothing.
 *
 *   node bench/editor_bench.js            (uses build/tovrel-hunt, or HUNT_EXE)
 */
'use strict';
const { startHunt, launchBrowser } = require('../tests/pages/harness');

const KEYS = 200;
const STARTS = 10;

const { largestHunt } = require('./largest_hunt.js');

function stats(xs) {
  const s = xs.slice().sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return `median ${at(0.5).toFixed(2)} ms, 95th percentile ${at(0.95).toFixed(2)} ms, max ${s[s.length - 1].toFixed(2)} ms`;
}

// Types KEYS characters into station fields in the page, each as the browser delivers
// one: the value changes, then an input event. The layout is forced after each, so the
// time includes the style and layout work of the redraw.
function typeInPage(page) {
  return page.evaluate((n) => {
    const times = [];
    const fields = ['p', 'c', 't', 'a'];
    for (let k = 0; k < n; k++) {
      const el = document.getElementById(fields[k % 4] + (k % 12));
      const t0 = performance.now();
      el.value = el.value.slice(0, 60) + (k % 2 ? 'ש' : 'a');
      el.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText' }));
      void document.body.getBoundingClientRect().height;
      times.push(performance.now() - t0);
    }
    return times;
  }, KEYS);
}

async function keystrokes(browser) {
  const hunt = await startHunt();
  try {
    await hunt.api('/api/accept', {});
    const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
    await page.goto(hunt.base + '/');
    await page.waitForFunction(() => document.getElementById('status').textContent !== '');
    await page.evaluate((d) => Editor.load(d), largestHunt());
    await typeInPage(page); // warm the engine
    console.log(`keystroke to redraw, largest hunt, ${KEYS} keys:           ${stats(await typeInPage(page))}`);
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    console.log(`keystroke to redraw, largest hunt, CPU slowed 4x:           ${stats(await typeInPage(page))}`);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await page.close();
  } finally {
    hunt.stop();
  }
}

async function starts(browser) {
  const times = [];
  for (let i = 0; i < STARTS; i++) {
    const page = await browser.newPage();
    const t0 = performance.now();
    const hunt = await startHunt();
    try {
      await page.goto(hunt.base + '/');
      await page.waitForFunction(() => document.getElementById('status').textContent !== '', null, { polling: 'raf' });
      times.push(performance.now() - t0);
    } finally {
      await page.close();
      hunt.stop();
    }
  }
  console.log(`start of the executable to an interactive editor, ${STARTS} starts: ${stats(times)}`);
}

(async () => {
  const browser = await launchBrowser();
  try {
    await keystrokes(browser);
    await starts(browser);
  } finally {
    await browser.close();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
