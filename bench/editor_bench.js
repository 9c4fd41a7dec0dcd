/* Speed of the editor window in Debian's headless Chromium against the real executable.
 *
 * Keystrokes: with the largest hunt (12 stations, 8 teams, a 24-letter code, every text
 * long), the time from an input event in a field to the end of the redraw it causes
 * (preview, status box, problem marks, letter badges, and the style and layout they
 * need), over 200 keystrokes per kind of field, in every field of the form: the title and
 * the audience, the secret code, a team's name, the station fields and the treasure's
 * fields; once at full speed and once with the CPU slowed 4 times; then all of it again
 * with a picture on every station and on the treasure. Goals for every field:
 * median under 4 ms and 95th percentile under 16 ms; under 50 ms at the 95th percentile
 * slowed 4 times.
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
const { withPictures } = require('./picture_hunt.js');

function stats(xs) {
  const s = xs.slice().sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return `median ${at(0.5).toFixed(2)} ms, 95th percentile ${at(0.95).toFixed(2)} ms, max ${s[s.length - 1].toFixed(2)} ms`;
}

// The fields typed into, each kind as a list of element selectors taken in turn.
const FIELDS = {
  'title and audience': ['#title', '#audience'],
  'secret code': ['#code'],
  'team name': Array.from({ length: 8 }, (_, i) => `[data-tname="${i}"]`),
  'station fields': [].concat(...Array.from({ length: 12 }, (_, i) => ['p', 'c', 't', 'a'].map((f) => `#${f}${i}`))),
  'treasure fields': ['#tPlace', '#tMsg', '#tClue'],
};

// Types KEYS characters into the fields in the page, each as the browser delivers one: the
// value changes, then an input event. Every field is kept under its limit: a field at its
// limit loses a character first (the code field alternates, so its letters keep
// changing). The layout is forced after each, so the time includes the style and layout
// work of the redraw.
function typeInPage(page, selectors) {
  return page.evaluate(([n, sels]) => {
    const times = [];
    for (let k = 0; k < n; k++) {
      const el = document.querySelector(sels[k % sels.length]);
      const max = Number(el.getAttribute('maxlength')) || 1000;
      const base = el.value.length >= max ? el.value.slice(0, max - 1) : el.value;
      const t0 = performance.now();
      el.value = (k % 2 ? base.slice(0, -1) : base) + (k % 3 ? 'ש' : 'a');
      el.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText' }));
      void document.body.getBoundingClientRect().height;
      times.push(performance.now() - t0);
    }
    return times;
  }, [KEYS, selectors]);
}

async function keystrokes(browser) {
  const hunt = await startHunt();
  try {
    await hunt.api('/api/accept', {});
    const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
    await page.goto(hunt.base + '/');
    await page.waitForFunction(() => document.getElementById('status').textContent !== '');
    const cdp = await page.context().newCDPSession(page);
    const hunts = [['largest hunt', largestHunt()], ['largest hunt with pictures', await withPictures(page, largestHunt())]];
    for (const [name, d] of hunts) {
      for (const rate of [1, 4]) {
        await cdp.send('Emulation.setCPUThrottlingRate', { rate });
        for (const [kind, selectors] of Object.entries(FIELDS)) {
          await page.evaluate((h) => Editor.load(h), d);
          await typeInPage(page, selectors); // warm the engine
          const what = `${kind}${rate > 1 ? `, CPU slowed ${rate}x` : ''}`;
          console.log(`keystroke to redraw, ${name}, ${what}:`.padEnd(76) + stats(await typeInPage(page, selectors)));
        }
      }
    }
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
