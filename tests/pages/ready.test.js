// The gallery of ready hunts in the editor, as a person uses it: it shows every hunt of the
// library with its design, title, audience, way of play and number of stations; it is
// worked by keyboard alone; a chosen hunt opens as a new hunt with a seed of its own and
// the way back to the one that was there; and axe-core finds nothing in it.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { startHunt, launchBrowser } = require('./harness');
const { readyHunts } = require('../js/load.js');
const h = require('./editor-helpers');

const HUNTS = readyHunts();
const BACK = '↩ להחזיר את הקודם';
const SHOTS = path.join(__dirname, '..', '..', 'build', 'screens');

// What each row of the gallery shows.
const rows = (page) => page.$$eval('#readyList [data-ready]', (bs) => bs.map((b) => ({
  title: b.querySelector('b').textContent, audience: b.querySelector('.readyText span').textContent,
  facts: b.querySelector('small').textContent, art: !!b.querySelector('.readyArt svg g'),
})));

test('the gallery of ready hunts', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });
  const page = await h.openEditor(browser, hunt);

  await t.test('shows every hunt: title, audience, design, way of play, stations', async () => {
    await page.click('#readyBtn');
    assert.equal(await h.isOpen(page, 'readyDlg'), true);
    const seen = await rows(page);
    assert.equal(seen.length, HUNTS.length);
    seen.forEach((r, i) => {
      const d = HUNTS[i];
      assert.equal(r.title, d.title);
      assert.equal(r.audience, d.audience);
      assert.ok(r.art, `${d.title}: the design's picture`);
      const mode = d.mode === 'paper' ? '📄 עם פתקים' : '📱 עם טלפון';
      assert.equal(r.facts, `${mode} · ${d.stations.length} תחנות${d.young ? ' · 🔈 לילדים שעוד לא קוראים' : ''}`);
    });
    assert.equal(await h.focused(page), 'BUTTON');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('data-ready')), '0', 'the focus on the first hunt');
    await page.keyboard.press('Escape');
    assert.equal(await h.isOpen(page, 'readyDlg'), false);
    assert.equal(await h.focused(page), 'readyBtn', 'the focus back on the button');
  });

  await t.test('by keyboard alone: opened, moved through, a hunt chosen, the way back taken', async () => {
    await h.loadHunt(page, h.readyHunt(3, { title: 'שלי' }), 'dddddddddddddddddddd');
    const before = await h.record(page);
    await page.focus('#readyBtn');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.getElementById('readyDlg').hidden);
    const at = () => page.evaluate(() => Number(document.activeElement.getAttribute('data-ready')));
    await page.keyboard.press('ArrowDown');
    assert.equal(await at(), 1);
    await page.keyboard.press('End');
    assert.equal(await at(), HUNTS.length - 1);
    await page.keyboard.press('Home');
    assert.equal(await at(), 0);
    await page.keyboard.press('Shift+Tab');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'סגירה', 'Tab stays in the dialog');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowUp');
    assert.equal(await at(), 1);
    await page.keyboard.press('Enter');

    const d = HUNTS[1];
    const msg = await h.toastSays(page, `נפתח "${d.title}". עברו על המקומות והתאימו אותם לבית שלכם.`);
    assert.deepEqual(msg.buttons, [BACK]);
    assert.equal(await h.isOpen(page, 'readyDlg'), false);
    const got = await h.record(page);
    assert.deepEqual({ ...got, seed: 0 }, { ...d, seed: 0 }, 'the whole hunt, as the library holds it');
    assert.notEqual(got.seed, d.seed);
    assert.equal(await page.inputValue('#title'), d.title);
    assert.equal(await page.evaluate(() => Editor.id()), '', 'tied to no saved work');

    // The way back by its key brings back the very hunt that was there, with its saved work.
    await page.keyboard.press('Alt+KeyZ');
    await h.toastSays(page, 'החיפוש הקודם חזר.');
    assert.deepEqual(await h.record(page), before);
    assert.equal(await page.evaluate(() => Editor.id()), 'dddddddddddddddddddd');
  });

  await t.test('the same hunt opened twice gets two seeds; away from home the message says where', async () => {
    const seeds = [];
    const park = HUNTS.findIndex((d) => d.title === 'חידות בפארק');
    for (let k = 0; k < 2; k++) {
      await page.click('#readyBtn');
      await page.click(`#readyList [data-ready="${park}"]`);
      await h.toastSays(page, 'נפתח "חידות בפארק". עברו על המקומות והתאימו אותם לפארק שבו תשחקו.');
      seeds.push((await h.record(page)).seed);
    }
    assert.notEqual(seeds[0], seeds[1]);
  });

  await t.test('the young setting: filled from the hunt, written back by its box', async () => {
    const young = HUNTS.findIndex((d) => d.young);
    await page.click('#readyBtn');
    await page.click(`#readyList [data-ready="${young}"]`);
    assert.equal(await page.isChecked('#young'), true);
    await page.uncheck('#young');
    assert.equal((await h.record(page)).young, false);
    await page.focus('#young');
    await page.keyboard.press('Space');
    assert.equal((await h.record(page)).young, true);
    assert.equal(await page.evaluate(() => document.getElementById('young').labels[0].textContent), '🔈 לילדים שעוד לא קוראים');
    await h.loadHunt(page, h.readyHunt(2));
    assert.equal(await page.isChecked('#young'), false);
    if (process.env.SHOTS) {
      await page.setViewportSize({ width: 1024, height: 700 });
      await page.screenshot({ path: path.join(SHOTS, 'ready-young-1024.png') });
      await page.setViewportSize({ width: 1400, height: 900 });
    }
  });

  await t.test('axe-core finds nothing, at every window size; the dialog fits', async () => {
    for (const [width, height] of [[1400, 900], [1280, 800], [1024, 700], [390, 844]]) {
      await page.setViewportSize({ width, height });
      await page.click('#readyBtn');
      assert.deepEqual(await h.axeAll(page), [], `${width}`);
      const fit = await page.evaluate(() => {
        const box = document.querySelector('#readyDlg .dlg').getBoundingClientRect();
        const wide = Array.from(document.querySelectorAll('#readyList *')).filter((e) => e.scrollWidth > e.clientWidth + 1);
        return { inside: box.left >= 0 && box.right <= innerWidth && box.bottom <= innerHeight, wide: wide.length };
      });
      assert.deepEqual(fit, { inside: true, wide: 0 }, `${width}`);
      if (process.env.SHOTS) await page.screenshot({ path: path.join(SHOTS, `ready-${width}.png`) });
      await page.keyboard.press('Escape');
    }
    assert.deepEqual(page.errors, []);
  });
});
