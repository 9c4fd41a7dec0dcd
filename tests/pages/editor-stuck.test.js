// The editor's help for stuck teams as a person meets it: the easier hint under each clue
// and the treasure's, the two costs in the hunt's settings with their limits, the note on
// what the answer check forgives, and answers to choose turned on and off by keyboard, their
// problems marked while typing. axe-core finds nothing, and a screenshot lands in
// build/screens/ to be looked at.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const fs = require('node:fs');
const { startHunt, launchBrowser } = require('./harness');
const h = require('./editor-helpers');

const SHOTS = path.join(__dirname, '..', '..', 'build', 'screens');

test('editor: hints, help costs and answers to choose', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });
  fs.mkdirSync(SHOTS, { recursive: true });
  const page = await h.openEditor(browser, hunt);
  const why = (i) => page.evaluate((k) => { const e = document.querySelector(`#st${k} .why`); return e ? e.textContent : ''; }, i);

  await t.test('an easier hint under every clue and the treasure\'s, written into the hunt', async () => {
    await h.loadHunt(page, h.readyHunt(2, { stations: [{ place: 'א', clue: 'ב', task: 'כמה?', answer: '8 / שמונה' }, { place: 'ג', clue: 'ד' }] }));
    const order = await page.$$eval('#st0 .field label', (ls) => ls.map((l) => l.textContent));
    assert.deepEqual(order.slice(0, 3), ['איפה מחביאים', 'הרמז שמוביל לכאן', 'רמז קל יותר (לא חובה)']);
    await page.fill('#h0', 'ליד המקרר');
    await page.fill('#tHint', 'בחדר השינה');
    const d = await h.record(page);
    assert.equal(d.stations[0].hint, 'ליד המקרר');
    assert.equal(d.treasure.hint, 'בחדר השינה');
    assert.equal(await page.textContent('#a0n'), 'המשחק סולח על אות רגילה במקום אות סופית, על מספר במילים במקום בספרות, ועל אות אחת שגויה במילה ארוכה.');
    assert.equal(await page.getAttribute('#a0', 'aria-describedby'), 'a0n');
  });

  await t.test('the two costs show their limits and keep within them', async () => {
    assert.equal(await page.textContent('label[for="hintMin"] small'), '0 עד 30');
    assert.equal(await page.textContent('label[for="skipMin"] small'), '0 עד 60');
    assert.equal(await page.inputValue('#hintMin'), '5');
    assert.equal(await page.inputValue('#skipMin'), '15');
    await page.fill('#hintMin', '45');
    await page.press('#hintMin', 'Tab');
    assert.equal((await h.record(page)).hintMin, 30);
    assert.equal(await page.inputValue('#hintMin'), '30');
    await page.fill('#skipMin', '');
    await page.press('#skipMin', 'Tab');
    assert.equal((await h.record(page)).skipMin, 15, 'an empty field keeps the cost');
    await page.fill('#skipMin', '0');
    assert.equal((await h.record(page)).skipMin, 0);
    // An older hunt without costs loads with the defaults.
    await h.loadHunt(page, h.readyHunt(2));
    assert.equal(await page.inputValue('#hintMin'), '5');
    assert.equal(await page.inputValue('#skipMin'), '15');
  });

  await t.test('answers to choose: on by keyboard, four rows, the first the right one, problems marked', async () => {
    await h.loadHunt(page, h.readyHunt(2, { stations: [{ place: 'א', clue: 'ב', task: 'כמה?', answer: '8 / שמונה' }, { place: 'ג', clue: 'ד' }] }));
    await page.focus('[data-cmode="0"]');
    await page.keyboard.press('Space');
    assert.equal(await h.focused(page), 'INPUT');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('data-cmode')), '0', 'the focus stays on the switch');
    assert.equal(await page.$('#a0'), null, 'no typed answer while choices are on');
    assert.deepEqual(await page.$$eval('#st0 .choice label', (ls) => ls.map((l) => l.textContent)),
      ['✔ התשובה הנכונה', 'תשובה לא נכונה 1', 'תשובה לא נכונה 2', 'תשובה לא נכונה 3']);
    assert.deepEqual((await h.record(page)).stations[0].choices, ['8', '', '', ''], 'the typed answer becomes the right one');
    assert.equal(await why(0), '⚠ בשאלה עם תשובות לבחירה צריך למלא לפחות 2 תשובות');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 't0', 'the switch stands above the task');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'ch0_0');
    await page.fill('#ch0_1', '8!');
    assert.equal(await why(0), '⚠ בשאלה עם תשובות לבחירה יש שתי תשובות זהות');
    await page.fill('#ch0_1', '6 🕷️');
    assert.equal(await why(0), '');
    await page.fill('#ch0_3', '10');
    await page.fill('#ch0_0', '');
    assert.equal(await why(0), '⚠ בשאלה עם תשובות לבחירה חסרה התשובה הנכונה (הראשונה)');
    await page.fill('#ch0_0', '8');
    assert.deepEqual((await h.record(page)).stations[0].choices, ['8', '6 🕷️', '', '10']);
    assert.ok((await page.textContent('#status')).length > 0);
    await page.locator('#st0').screenshot({ path: path.join(SHOTS, 'editor-choices.png') });
    assert.deepEqual(await h.axeAll(page), []);
    // Off again: the typed answer is back as it was.
    await page.focus('[data-cmode="0"]');
    await page.keyboard.press('Space');
    assert.deepEqual((await h.record(page)).stations[0].choices, []);
    assert.equal(await page.inputValue('#a0'), '8 / שמונה');
    assert.deepEqual(page.errors, []);
  });
});
