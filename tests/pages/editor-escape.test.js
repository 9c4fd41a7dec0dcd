// A hunt whose every text is markup and script reaches the page as text everywhere: the
// form, the station cards, the route map, the team buttons, the status box, the saved-works
// list and the messages. Nothing in it runs, and no element comes from it.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startHunt, launchBrowser } = require('./harness');
const h = require('./editor-helpers');

const X = (n) => `<img src=x onerror="window.hit=${n}">"'&<b>`;

test('every text from a hunt is shown as text', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });
  const d = {
    kind: 'hunt', title: X(1), audience: X(2), code: '<s>&', theme: 'general',
    teams: [{ name: X(3) }, { name: '</svg><script>window.hit=4</script>' }],
    stations: [{ place: X(5), clue: X(6), task: X(7), answer: X(8) }, { place: '', clue: '<i>' }, { place: '<u>', clue: 'x' }],
    treasure: { place: '</text><img src=x onerror="window.hit=9">', clue: X(10), msg: X(11) },
  };
  // The hunt arrives as a draft, the way a file of the person's would.
  assert.equal((await hunt.api('/api/draft', { id: '"><img src=x onerror=window.hit=12>', data: d })).status, 200);
  const page = await h.openEditor(browser, hunt);
  const markup = () => page.evaluate(() => ({
    hit: window.hit,
    foreign: document.querySelectorAll('main img, main script, main b:not(#status b):not(#parts > b):not(#orgCode):not(label.check > b), ' +
      'main s, main u, main i:not(#prevTeams i), .dlg img:not(#aboutTitle img)').length,
  }));

  await t.test('in the form, the cards, the map and the status', async () => {
    assert.equal(await page.inputValue('#title'), X(1));
    assert.equal(await page.inputValue('#p0'), X(5));
    assert.equal(await page.inputValue('#c0'), X(6));
    assert.equal(await page.inputValue('#a0'), X(8));
    assert.equal(await page.inputValue('[data-tname="0"]'), X(3));
    assert.equal(await page.inputValue('#code'), '<s>&');
    assert.equal(await page.textContent('#st0 .let'), '<');
    assert.equal(await page.textContent('#st1 .why'), '⚠ חסר המקום שבו מחביאים');
    assert.equal(await page.getAttribute('[data-tdel="0"]', 'aria-label'), `מחיקת ${X(3)}`);
    const map = await page.evaluate(() => ({
      label: document.querySelector('#prevMap svg').getAttribute('aria-label'),
      texts: Array.from(document.querySelectorAll('#prevMap text')).map((x) => x.textContent),
      title: document.getElementById('prevTitle').textContent,
      teams: Array.from(document.querySelectorAll('#prevTeams button')).map((b) => b.textContent),
    }));
    assert.equal(map.label, `המסלול של ${X(3)}`);
    assert.equal(map.title, `המסלול של ${X(3)}`);
    // Labels may lose words from their end, never show anything but text.
    const shownAs = (full) => map.texts.some((x) => x === full || (x.endsWith('…') && full.startsWith(x.slice(0, -1))));
    assert.ok(shownAs(X(5)), 'the station place');
    assert.ok(shownAs(d.treasure.place), 'the treasure place');
    assert.deepEqual(map.teams, [X(3), d.teams[1].name]);
    await page.click('#prevTeams [data-team="1"]');
    assert.equal(await page.getAttribute('#prevMap svg', 'aria-label'), `המסלול של ${d.teams[1].name}`);
    assert.match(await page.textContent('#status'), /^3 תחנות · 2 קבוצות · קוד סודיעוד חסר:/);
    await page.fill('#p1', '<img src=x onerror=window.hit=13>');
    await page.fill('[data-tname="1"]', '<img src=x onerror=window.hit=14>');
    assert.deepEqual(await markup(), { hit: undefined, foreign: 0 });
  });

  await t.test('in the saved-works list, the delete question and the messages', async () => {
    await page.click('#saveBtn');
    await h.toastSays(page, 'נשמר ב"החיפושים שלי".');
    await page.click('#itemsBtn');
    await page.waitForSelector('#itemList .item');
    assert.equal(await page.textContent('#itemList .item b'), X(1));
    await page.click('#itemList [data-rm]');
    assert.equal(await page.textContent('#askText'), `"${X(1)}" יימחק מ"החיפושים שלי".`);
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    await page.click('#playBtn');
    assert.equal(await page.textContent('#askText'), 'בקוד הסודי יש 4 אותיות, ויש רק 3 תחנות. כל תחנה נותנת אות אחת. לנסות בכל זאת?');
    await page.keyboard.press('Escape');
    await page.evaluate(() => Editor.setFolder('<img src=x onerror=window.hit=15>'));
    await page.click('#itemsBtn');
    await page.click('#fileSave');
    await h.toastSays(page, 'קובץ החיפוש נשמר בתיקייה "<img src=x onerror=window.hit=15>".');
    await page.keyboard.press('Escape');
    await page.waitForTimeout(200);
    assert.deepEqual(await markup(), { hit: undefined, foreign: 0 });
  });

  // Only files named by a work id are listed, so the markup rides in the title and summary.
  await t.test('a saved work whose title and summary are markup lists as text', async () => {
    const fs = require('node:fs');
    const path = require('node:path');
    fs.writeFileSync(path.join(h.settings(hunt), 'saved', '0123456789abcdef0123.json'), JSON.stringify({ title: '<b>t</b>', _summary: '<s>x</s>' }));
    await page.click('#itemsBtn');
    await page.waitForFunction(() => document.querySelectorAll('#itemList .item').length === 2);
    const rows = await page.$$eval('#itemList .item',
      (li) => li.map((x) => [x.querySelector('b').textContent, x.querySelector('[data-open]').getAttribute('data-open')]));
    assert.ok(rows.some(([title, id]) => title === '<b>t</b>' && id === '0123456789abcdef0123'));
    assert.deepEqual(await markup(), { hit: undefined, foreign: 0 });
    await page.keyboard.press('Escape');
  });

  await t.test('no page errors', () => assert.deepEqual(page.errors, []));
});
