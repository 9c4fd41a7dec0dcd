// The editor as every person meets it: no serious accessibility finding with or without
// its dialogs, the whole work done with the keyboard alone, and a layout that fits the
// window at a wide, a middle and a phone width. Set SHOTS to a folder to keep screenshots.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { startHunt, launchBrowser, axeFindings } = require('./harness');
const h = require('./editor-helpers');

test('editor look and keyboard', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });
  const page = await h.openEditor(browser, hunt);
  await page.click('#saveBtn'); // one saved work, so the list has a row
  await h.toastSays(page, 'נשמר ב"החיפושים שלי".');

  await t.test('axe finds nothing serious: no dialog, about, saved works, a question', async () => {
    await page.evaluate(() => { document.getElementById('toast').hidden = true; });
    assert.deepEqual(await axeFindings(page), []);
    await page.click('#aboutBtn');
    assert.deepEqual(await axeFindings(page), []);
    await page.keyboard.press('Escape');
    await page.click('#itemsBtn');
    await page.waitForSelector('#itemList .item');
    assert.deepEqual(await axeFindings(page), []);
    await page.click('#itemList [data-rm]');
    assert.deepEqual(await axeFindings(page), []);
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    await page.click('#newBtn');
    assert.deepEqual(await axeFindings(page), []);
    await page.keyboard.press('Escape');
    await h.loadHunt(page, { kind: 'hunt', stations: [{ clue: 'רק רמז' }, {}], treasure: {} });
    assert.deepEqual(await axeFindings(page), [], 'with problem marks and a long status');
  });

  // Tab until the element is focused, as a person without a pointer would.
  async function tabTo(selector) {
    for (let i = 0; i < 150; i++) {
      if (await page.evaluate((s) => document.activeElement && document.activeElement.matches(s), selector)) return;
      await page.keyboard.press('Tab');
    }
    throw new Error(`${selector} is not reachable with Tab`);
  }

  await t.test('the keyboard alone writes, saves and exports a hunt', async () => {
    await page.evaluate(() => document.activeElement && document.activeElement.blur());
    await tabTo('#newBtn');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => !document.getElementById('newDlg').hidden);
    await tabTo('#newEmpty');
    await page.keyboard.press('Enter');
    assert.equal(await h.focused(page), 'title');
    await page.keyboard.type('במקלדת');
    const typeInto = async (sel, text) => { await tabTo(sel); await page.keyboard.type(text); };
    await typeInto('#p0', 'הספה');
    await typeInto('#c0', 'יושבים עליי');
    await typeInto('#p1', 'החלון');
    await typeInto('#c1', 'רואים דרכי');
    await typeInto('#tPlace', 'הארון');
    await typeInto('#tClue', 'יש בו בגדים');
    await tabTo('input[name=mode]:checked');
    await page.keyboard.press('ArrowLeft');
    assert.equal((await h.record(page)).mode, 'paper', 'the mode changes with the arrow keys');
    assert.equal(await page.textContent('#status'), '✔ הכול מוכן · 2 תחנות · 2 קבוצות');
    await page.keyboard.press('Control+s');
    await h.toastSays(page, 'נשמר ב"החיפושים שלי".');
    await tabTo('#exportBtn');
    await page.keyboard.press('Enter');
    await h.toastSays(page, 'קובץ המשחק (שולחים אותו לטלפון של כל קבוצה) נשמר בתיקייה "dod ev ivadid".');
    assert.ok(h.outputFiles(hunt).includes('במקלדת - משחק לטלפון.html'));
  });

  for (const [width, height] of [[1400, 900], [1000, 800], [390, 844]]) {
    await t.test(`at ${width} x ${height} the layout fits the window`, async () => {
      const p = await h.openEditor(browser, hunt, { viewport: { width, height } });
      const got = await p.evaluate(() => {
        const side = document.querySelector('.side').getBoundingClientRect();
        const main = document.querySelector('.mainCol').getBoundingClientRect();
        const pair = document.querySelector('.grid2').children;
        return {
          overflow: document.documentElement.scrollWidth - innerWidth,
          columns: side.top < main.top + 50 ? 2 : 1,
          sideLeft: side.right <= main.left + 1,
          pairs: Math.abs(pair[0].getBoundingClientRect().top - pair[1].getBoundingClientRect().top) < 1 ? 2 : 1,
          themesPerRow: new Set(Array.from(document.querySelectorAll('.theme')).map((x) => Math.round(x.getBoundingClientRect().top))).size,
        };
      });
      assert.ok(got.overflow <= 0, 'nothing sticks out sideways');
      assert.equal(got.columns, width >= 1050 ? 2 : 1);
      if (width >= 1050) assert.ok(got.sideLeft, 'the side column is on the left');
      assert.equal(got.pairs, width >= 640 ? 2 : 1);
      assert.equal(got.themesPerRow, width >= 1050 ? 1 : 2);
      if (process.env.SHOTS) await p.screenshot({ path: path.join(process.env.SHOTS, `editor-${width}.png`), fullPage: true });
      await p.close();
    });
  }

  await t.test('no page errors', () => assert.deepEqual(page.errors, []));
});
