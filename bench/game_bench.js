/* Size and start-up speed of the phone game file: the sample hunt exported by the real
 * executable (on a port of its own, with temporary folders), then opened from file:// in
 * Debian's headless Chromium with the CPU slowed four times, as on a modest phone. Time to
 * interactive is the moment the page's scripts have run, the intro is drawn and its buttons
 * answer taps (the end of DOMContentLoaded, since every script of the page is inline and
 * runs before it). The yardstick, measured in the same run and alternating with it, is a
 * static page of the same text and style sheet with no script: the phone file's own intro
 * as drawn, saved with its scripts taken out. Prints the file's size, the median, 95th
 * percentile and mean of each over 20 fresh browser contexts, and the ratio of the medians;
 * asserts nothing.
 * All of it twice: for the sample hunt, and for the same hunt with a picture on every
 * station and on the treasure (its static page carries the same pictures).
 * Goals: the file under 100 kB plus the pictures' own length, time to interactive at most
 * twice the static page's.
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
const { withPictures } = require(path.join(__dirname, 'picture_hunt.js'));

const RUNS = 20;

function stats(list) {
  const s = [...list].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  const mean = s.reduce((a, b) => a + b, 0) / s.length;
  return `median ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms, mean ${mean.toFixed(1)} ms`;
}

// One fresh phone-sized context with the CPU slowed 4x opening `file` until `selector` is
// there; the navigation's times.
async function timeOpen(browser, file, selector) {
  const ctx = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const page = await ctx.newPage();
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(pathToFileURL(file).href);
  await page.waitForSelector(selector);
  const t = await page.evaluate(() => {
    const n = performance.getEntriesByType('navigation')[0];
    return { ready: n.domContentLoadedEventEnd, loaded: n.loadEventEnd };
  });
  await ctx.close();
  return t;
}

// The phone file's intro as drawn, with every script taken out, beside the file.
async function staticCopy(browser, file, pics) {
  const ctx = await browser.newContext({ viewport: { width: 390, height: 844 } });
  const page = await ctx.newPage();
  await page.goto(pathToFileURL(file).href);
  await page.waitForSelector('[data-team]');
  const html = await page.evaluate((list) => {
    document.querySelectorAll('script').forEach((s) => s.remove());
    // The same pictures, carried but not shown, as the phone file carries them.
    list.forEach((src) => {
      const img = document.createElement('img');
      img.hidden = true;
      img.alt = '';
      img.src = src;
      document.body.appendChild(img);
    });
    return '<!DOCTYPE html>\n' + document.documentElement.outerHTML;
  }, pics);
  await ctx.close();
  const out = file.replace(/\.html$/, ' - static.html');
  fs.writeFileSync(out, html);
  return out;
}

// The sample hunt with a picture on every station and on the treasure, and those pictures'
// own length.
async function pictured(browser, hunt) {
  await hunt.api('/api/accept', {});
  const page = await browser.newPage();
  await page.goto(hunt.base + '/');
  await page.waitForFunction(() => document.getElementById('status').textContent !== '');
  const d = await withPictures(page, sample());
  await page.close();
  const own = d.stations.reduce((a, s) => a + s.pic.length, d.treasure.pic.length);
  return { d, own };
}

async function main() {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  try {
    await measure(browser, hunt, 'the sample hunt', sample(), 0);
    const p = await pictured(browser, hunt);
    await measure(browser, hunt, 'the sample hunt with a picture on every station', p.d, p.own);
  } finally {
    await browser.close();
    hunt.stop();
  }
}

// One hunt's phone file: its size, and its time to interactive against the static page of
// the same content (the pictures too, `own` characters of them).
async function measure(browser, hunt, name, d, own) {
  const res = await hunt.api('/api/export', { name: 'sample', data: packed(d) });
  const file = (await res.json()).path;
  const size = fs.statSync(file).size;
  console.log(`phone game file of ${name}: ${size} bytes (${(size / 1000).toFixed(1)} kB)` +
    (own ? `, ${((size - own) / 1000).toFixed(1)} kB besides the pictures' ${own} characters` : ''));

  const still = await staticCopy(browser, file, own ? packed(d).pics.filter(Boolean) : []);
  const ready = [];
  const loaded = [];
  const plain = [];
  for (let i = 0; i < RUNS; i++) {
    const t = await timeOpen(browser, file, '[data-team]');
    ready.push(t.ready);
    loaded.push(t.loaded);
    plain.push((await timeOpen(browser, still, '[data-team]')).ready);
  }
  const median = (l) => [...l].sort((a, b) => a - b)[Math.floor(l.length / 2)];
  console.log(`time to interactive from file://, CPU slowed 4x: ${stats(ready)}`);
  console.log(`load event end, same runs: ${stats(loaded)}`);
  console.log(`static page of the same text and style, no script: ${stats(plain)}`);
  console.log(`ratio of medians: ${(median(ready) / median(plain)).toFixed(2)} (goal: at most 2)`);
  fs.rmSync(still);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
