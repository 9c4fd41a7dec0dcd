// An answer made of signs alone ("-", "?", "...", "/") can never be typed right, so every
// page treats it as no answer: the game asks for none, the kit's guide prints "—" and the
// editor names the station among its problems.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startHunt, launchBrowser } = require('./harness');
const { small, packed, facts, playAddress } = require('./game_hunts');
const { openEditor, loadHunt } = require('./editor-helpers');

const SIGNS = ['...', '?', '- / –', '/'];

// The small hunt with the given answer at its first station (which has a task).
function withAnswer(answer) {
  const h = small();
  h.stations[0].answer = answer;
  return h;
}

test('an answer of signs alone is no answer on every page', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });

  await t.test('the game asks for no answer and its organiser table shows none', async () => {
    for (const answer of SIGNS) {
      const h = withAnswer(answer);
      const f = facts(h);
      const page = await browser.newPage();
      await page.goto(await playAddress(hunt, packed(h)));
      // Team 0 starts at station 0, which has the task.
      await page.click('[data-team="0"]');
      await page.fill('#code', f.codes.stations[f.route(0)[0]]);
      await page.click('[data-act="code"]');
      assert.equal(await page.$('#ans'), null, answer);
      assert.equal((await page.textContent('[data-act="done"]')).trim(), '✔ עשינו את המשימה', answer);
      await page.click('#homeBtn');
      await page.click('[data-act="org"]');
      assert.equal(await page.$eval('.secret tbody tr', (r) => r.cells[3].textContent), '—', answer);
      await page.close();
    }
  });

  await t.test('the kit prints a dash for it', async () => {
    const before = hunt.windows().length;
    const d = facts(withAnswer('?')).d;
    const res = await hunt.api('/api/print', { data: d, parts: ['guide'] });
    assert.equal(res.status, 200);
    let address;
    for (let i = 0; i < 250 && !address; i++) {
      if (hunt.windows().length > before) address = hunt.windows()[hunt.windows().length - 1];
      else await new Promise((r) => setTimeout(r, 20));
    }
    const page = await browser.newPage();
    await page.goto(address.replace('auto=1&', ''));
    const row = await page.$$eval('.tb tbody tr', (rows) => Array.from(rows[0].cells, (c) => c.textContent));
    assert.equal(row[5], '—');
    await page.close();
  });

  await t.test('the editor names the station among its problems', async () => {
    const page = await openEditor(browser, hunt);
    await loadHunt(page, withAnswer('...'));
    const items = await page.$$eval('#status li', (li) => li.map((e) => e.textContent));
    assert.equal(items[0], 'תחנה 1: בתשובה יש רק סימנים, ולכן המשחק לא יבדוק אותה.');
    // A check of its own for each station: the second station's answer is only a task's.
    assert.equal(items.filter((m) => m.startsWith('תחנה')).length, 1);
    await page.close();
  });
});
