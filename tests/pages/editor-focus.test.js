// The focus is never hidden in the editor: walked by Tab and by Shift+Tab through the whole
// page at each of the program's window sizes, every focused control stands fully in the
// window, below the sticky header and above the message strip (while it shows).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startHunt, launchBrowser } = require('./harness');
const h = require('./editor-helpers');
const { largestHunt } = require('../../bench/largest_hunt.js');

const SIZES = [[1400, 900], [1280, 800], [1024, 700]];

// Where the focused control stands, and what covers it: "" when it is fully in sight.
function focusedPlace() {
  const el = document.activeElement;
  if (!el || el === document.body) return { id: 'body', hidden: '' };
  const name = el.id || el.getAttribute('data-f') || el.getAttribute('aria-label') || el.textContent.trim().slice(0, 20) || el.tagName;
  const id = `${name} #${Array.prototype.indexOf.call(document.querySelectorAll('*'), el)}`;
  // The header's and the strip's own controls stand in them.
  if (el.closest('.top, #toast, .sig')) return { id, hidden: '' };
  const r = el.getBoundingClientRect();
  const top = document.querySelector('.top').getBoundingClientRect().bottom;
  const strip = document.getElementById('toast');
  const bottom = strip.hidden ? innerHeight : strip.getBoundingClientRect().top;
  const side = !strip.hidden && r.right > strip.getBoundingClientRect().left && r.left < strip.getBoundingClientRect().right;
  const why = [];
  if (r.top < top - 0.5) why.push(`under the header by ${(top - r.top).toFixed(0)} px`);
  if (r.bottom > innerHeight + 0.5) why.push(`below the window by ${(r.bottom - innerHeight).toFixed(0)} px`);
  else if (side && r.bottom > bottom + 0.5) why.push(`under the strip by ${(r.bottom - bottom).toFixed(0)} px`);
  if (r.left < -0.5 || r.right > innerWidth + 0.5) why.push('outside the window\'s width');
  return { id, hidden: why.join(', ') };
}

function showStrip() {
  if (document.getElementById('toast').hidden) Base.toast('הודעה לבדיקה שנשארת על המסך', [{ label: 'אישור' }]);
}

// Presses `key` until the focus comes back to where the walk began; gives every control
// that was hidden when focused. With `strip`, the message strip is shown before each press
// (it hides itself after a while).
//
// Each place is read in the animation frame after the press: the editor's own correction
// of the scroll runs in that frame too, queued by the focus change before this read. The
// strip for the next press is shown in the same call, to spare a round trip a press.
async function walk(page, key, strip) {
  const bad = [];
  const seen = new Set();
  let first = null;
  const read = (f) => new Promise((r) => requestAnimationFrame(() => {
    const at = eval(`(${f.place})`)();
    if (f.strip) eval(`(${f.show})`)();
    r(at);
  }));
  if (strip) await page.evaluate(showStrip);
  for (let i = 0; i < 800; i++) {
    await page.keyboard.press(key);
    const at = await page.evaluate(read, { place: focusedPlace.toString(), show: showStrip.toString(), strip });
    if (at.hidden) bad.push(`${at.id}: ${at.hidden}`);
    if (first === null) first = at.id;
    else if (at.id === first) return { bad, count: seen.size };
    seen.add(at.id);
  }
  throw new Error(`${key}: the focus never came back to ${first}`);
}

test('every control the keyboard reaches stands clear of the header and the strip', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await hunt.stop(); });

  for (const [width, height] of SIZES) {
    await t.test(`${width} x ${height}`, async () => {
      const page = await h.openEditor(browser, hunt, { viewport: { width, height } });
      await h.loadHunt(page, largestHunt());
      for (const strip of [false, true]) {
        await page.evaluate(() => { document.activeElement.blur(); scrollTo(0, 0); });
        for (const key of ['Tab', 'Shift+Tab']) {
          const { bad, count } = await walk(page, key, strip);
          assert.ok(count > 60, `${key}: the walk reached ${count} controls`);
          assert.deepEqual(bad, [], `${key}${strip ? ', with the strip' : ''}`);
        }
      }
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});
