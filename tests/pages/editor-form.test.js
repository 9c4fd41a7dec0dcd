// The editor's form and live preview as a person meets them: the first run, writing a
// hunt from empty to ready, the marks while typing, the letter badges, moving, deleting and
// undoing stations, the limits, the route map, the print parts that follow the mode and
// the draft that follows every change.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startHunt, launchBrowser } = require('./harness');
const h = require('./editor-helpers');


// Waits until the draft file has stayed the same for half a second.
async function draftSettled(hunt) {
  let last = JSON.stringify(h.draft(hunt));
  for (let quiet = 0; quiet < 5;) {
    await new Promise((r) => setTimeout(r, 100));
    const now = JSON.stringify(h.draft(hunt));
    quiet = now === last ? quiet + 1 : 0;
    last = now;
  }
}

test('first run: the terms until agreed, the sample hunt, and never again after a restart', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  let again = null;
  t.after(async () => { await browser.close(); if (again) await again.stop({ keep: true }); hunt.stop(); });
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(hunt.base + '/');
  await page.waitForSelector('#about:not([hidden])');
  assert.equal(await page.isVisible('#aboutX'), false, 'no way out but the start button');
  assert.equal(await page.isDisabled('#startBtn'), true);
  await page.keyboard.press('Escape');
  assert.ok(await h.isOpen(page, 'about'));
  await page.check('#agree');
  await page.click('#startBtn');
  assert.equal(await h.isOpen(page, 'about'), false);
  await h.loaded(page);
  const d = await h.record(page);
  assert.equal(d.title, 'dod ev ivadid של חנוכה');
  assert.equal(d.stations.length, 6);
  assert.equal(await page.inputValue('#title'), 'dod ev ivadid של חנוכה');
  assert.equal(await page.textContent('#status'), '✔ הכול מוכן · 6 תחנות · 3 קבוצות · קוד סודי');
  await h.until(() => h.draft(hunt)?.data?.title === d.title, 'the first draft');
  await page.close();

  await hunt.stop({ keep: true });
  again = await startHunt({ dir: hunt.dir });
  const page2 = await browser.newPage();
  page2.on('pageerror', (e) => errors.push(String(e)));
  await page2.goto(again.base + '/');
  await h.loaded(page2);
  await page2.waitForTimeout(300);
  assert.equal(await h.isOpen(page2, 'about'), false);
  assert.equal(await page2.inputValue('#title'), d.title, 'the draft brings the hunt back');
  assert.deepEqual(errors, []);
});

test('editor form and preview', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });

  const page = await h.openEditor(browser, hunt);

  await t.test('from an empty hunt to a ready one', async () => {
    await page.click('#newBtn');
    await page.click('#newEmpty');
    assert.equal(await h.focused(page), 'title', 'the empty hunt starts at its name');
    assert.match(await page.textContent('#status'), /עוד חסר:/);
    await page.keyboard.type('ציד בגינה');
    await page.fill('#p0', 'הנדנדה');
    await page.fill('#c0', 'עולה ויורדת');
    await page.fill('#p1', 'הברז');
    await page.fill('#c1', 'יש בי מים');
    await page.fill('#tPlace', 'המחסן');
    assert.equal(await page.$eval('#status', (s) => s.classList.contains('ok')), false);
    await page.fill('#tClue', 'שם שומרים את הכלים');
    assert.equal(await page.textContent('#status'), '✔ הכול מוכן · 2 תחנות · 2 קבוצות');
    assert.equal(await page.$eval('#status', (s) => s.classList.contains('ok')), true);
    const d = await h.record(page);
    assert.equal(d.title, 'ציד בגינה');
    assert.deepEqual(d.stations.map((s) => s.place), ['הנדנדה', 'הברז', '', '']);
  });

  await t.test('the status lists what is missing, in order', async () => {
    await h.loadHunt(page, { kind: 'hunt', stations: [{ clue: 'רק רמז' }, {}, { place: 'רק מקום' }], treasure: {} });
    const items = await page.$$eval('#status li', (li) => li.map((x) => x.textContent));
    assert.deepEqual(items, ['לחיפוש אין שם.', 'תחנה 1: חסר המקום שבו מחביאים.', 'תחנה 3: חסר הרמז שמוביל לכאן.',
      'חסר המקום של המטמון.', 'חסר הרמז שמוביל למטמון.']);
    assert.equal(await page.textContent('#status b'), '2 תחנות · 2 קבוצות');
  });

  await t.test('marks appear and clear while typing, and the caret stays', async () => {
    await h.loadHunt(page, h.readyHunt(2, { stations: [{ place: 'א', clue: 'ב' }, { place: 'ג', clue: 'ד' }, {}] }));
    const card = () => page.$eval('#st2', (c) => ({ bad: c.classList.contains('bad'), why: c.querySelector('.why')?.textContent || '' }));
    await page.click('#c2');
    await page.keyboard.type('abc');
    assert.deepEqual(await card(), { bad: true, why: '⚠ חסר המקום שבו מחביאים' });
    await page.$eval('#c2', (el) => el.setSelectionRange(2, 2));
    await page.keyboard.type('X');
    const caret = await page.$eval('#c2', (el) => [el.value, el.selectionStart, document.activeElement === el]);
    assert.deepEqual(caret, ['abXc', 3, true], 'the card was not rebuilt under the caret');
    await page.click('#p2');
    await page.keyboard.type('ש');
    assert.deepEqual(await card(), { bad: false, why: '' });
    await page.fill('#c2', '');
    assert.deepEqual(await card(), { bad: true, why: '⚠ חסר הרמז שמוביל לכאן' });
    assert.equal(await h.focused(page), 'c2');
  });

  await t.test('letter badges follow the used stations after a rebuild', async () => {
    await h.loadHunt(page, h.readyHunt(0, { code: 'אבג', stations: [{}, { place: 'א', clue: 'ב' }, { place: 'ג', clue: 'ד' }] }));
    const badges = () => page.$$eval('#sts .st', (cs) => cs.map((c) => c.querySelector('.let')?.textContent || ''));
    assert.deepEqual(await badges(), ['', 'א', 'ב']);
    assert.equal(await page.textContent('#st1 h3'), 'תחנה 2');
    await page.fill('#p0', 'חדש');
    assert.deepEqual(await badges(), ['', 'א', 'ב'], 'typing does not rebuild the badges');
    await page.fill('#code', 'א ב ג ד');
    assert.deepEqual(await badges(), ['א', 'ב', 'ג'], 'an edit of the code rebuilds them');
    assert.equal((await h.record(page)).code, 'אבגד');
    assert.equal(await page.inputValue('#code'), 'א ב ג ד', 'the field keeps what was typed');
    assert.equal(await h.focused(page), 'code');
  });

  await t.test('stations move, delete and come back with the undo', async () => {
    await h.loadHunt(page, h.readyHunt(4));
    const places = async () => (await h.record(page)).stations.map((s) => s.place);
    assert.equal(await page.isDisabled('#st0 [data-mv="-1"]'), true);
    assert.equal(await page.isDisabled('#st3 [data-mv="1"]'), true);
    await page.click('#st1 [data-mv="1"]');
    assert.deepEqual(await places(), ['מקום 1', 'מקום 3', 'מקום 2', 'מקום 4']);
    assert.equal(await h.focused(page), 'p2', 'the focus follows the station');
    await page.click('#st0 [data-del]');
    assert.deepEqual(await places(), ['מקום 3', 'מקום 2', 'מקום 4']);
    const msg = await h.toastSays(page, 'התחנה נמחקה.');
    assert.deepEqual(msg.buttons, ['↩ להחזיר']);
    await page.click('#st2 [data-mv="-1"]');
    await page.click('#addSt');
    await page.click('#toastBtns button');
    assert.deepEqual(await places(), ['מקום 1', 'מקום 3', 'מקום 4', 'מקום 2', ''], 'back at its old position');
    assert.equal(await page.$$eval('#sts .st', (c) => c.length), 5);

    await page.click('#st0 [data-del]');
    await page.click('#st0 [data-del]');
    await page.click('#toastBtns button');
    assert.deepEqual(await places(), ['מקום 3', 'מקום 4', 'מקום 2', ''], 'only the last deletion is undone');
  });

  await t.test('a new station gets the focus and is scrolled into view', async () => {
    await h.loadHunt(page, h.readyHunt(6));
    await page.click('#addSt');
    assert.equal(await h.focused(page), 'p6');
    await page.waitForFunction(() => {
      const r = document.getElementById('st6').getBoundingClientRect();
      return r.top >= 0 && r.bottom <= innerHeight;
    });
  });

  await t.test('the limits: one to eight teams, at most twelve stations', async () => {
    await h.loadHunt(page, h.readyHunt(11));
    assert.equal(await page.isDisabled('#addSt'), false);
    await page.click('#addSt');
    assert.equal(await page.isDisabled('#addSt'), true);
    assert.equal((await h.record(page)).stations.length, 12);

    for (let n = 2; n < 8; n++) await page.click('#addTeam');
    const d = await h.record(page);
    assert.equal(d.teams.length, 8);
    assert.equal(await page.isDisabled('#addTeam'), true);
    assert.deepEqual(d.teams.slice(2).map((x) => x.name), ['הירוקים', 'הכתומים', 'הסגולים', 'התכלת', 'הוורודים', 'החומים']);
    assert.equal(new Set(d.teams.map((x) => x.color)).size, 8, 'each added team takes a colour no team has');

    for (let n = 8; n > 1; n--) await page.click('#teams [data-tdel="0"]');
    assert.equal((await h.record(page)).teams.length, 1);
    assert.equal(await page.isDisabled('#teams [data-tdel="0"]'), true);
    assert.equal(await page.isDisabled('#addTeam'), false);
  });

  await t.test('every text field takes its limit from the record\'s table', async () => {
    await h.loadHunt(page, h.readyHunt(3));
    const fields = await page.evaluate(() => Array.from(document.querySelectorAll('input[type="text"], textarea'))
      .filter((el) => el.closest('main'))
      .map((el) => ({
        id: el.id || el.outerHTML.slice(0, 60),
        // The record field behind the control: fixed fields name it, rows name theirs.
        key: el.dataset.max || el.dataset.f || (el.dataset.tname !== undefined ? 'team' : '') ||
          (el.dataset.choice !== undefined ? 'choice' : ''),
        max: el.maxLength,
      })));
    const table = await page.evaluate(() => Core.MAXLEN);
    const keys = new Set(fields.map((f) => f.key));
    for (const k of ['title', 'audience', 'code', 'team', 'place', 'clue', 'task', 'answer', 'msg']) {
      assert.ok(keys.has(k), `a field of ${k}`);
    }
    for (const f of fields) {
      assert.ok(Object.hasOwn(table, f.key), `${f.id}: a field the table does not know`);
      assert.equal(f.max, table[f.key], `${f.id} (${f.key})`);
    }
  });

  await t.test('team names and colours write back without rebuilding the row', async () => {
    await h.loadHunt(page, h.readyHunt(3));
    await page.click('[data-tname="1"]');
    await page.keyboard.press('End');
    await page.keyboard.type('ים');
    assert.equal(await h.focused(page), 'INPUT');
    assert.equal((await h.record(page)).teams[1].name, 'ביתים');
    assert.equal(await page.getAttribute('[data-tdel="1"]', 'aria-label'), 'מחיקת ביתים');
    await page.$eval('[data-tcolor="0"]', (el) => { el.value = '#123456'; el.dispatchEvent(new Event('input', { bubbles: true })); });
    assert.equal((await h.record(page)).teams[0].color, '#123456');
    assert.equal(await page.getAttribute('#prevTeams [data-team="0"] svg.tmark g:last-child', 'fill'), '#123456');
    assert.equal(await page.getAttribute('#teams .team:first-child svg.tmark g:last-child', 'fill'), '#123456');
  });

  await t.test('the route map of the chosen team', async () => {
    await h.loadHunt(page, h.readyHunt(4, {
      teams: [{ name: 'אלף' }, { name: 'בית' }, { name: 'גימל' }],
      stations: [{ place: 'א', clue: '1' }, {}, { place: 'ב', clue: '2' }, { place: 'ג', clue: '3' }, { clue: 'רק רמז' }],
      treasure: { place: 'מקום ארוך מאוד של המטמון בבית', clue: 'x' },
    }));
    const map = () => page.evaluate(() => {
      const svg = document.querySelector('#prevMap svg');
      return {
        label: svg.getAttribute('aria-label'),
        numbers: Array.from(svg.querySelectorAll('text[font-weight="800"]')).map((x) => x.textContent),
        texts: Array.from(svg.querySelectorAll('text')).map((x) => x.textContent),
        pressed: Array.from(document.querySelectorAll('#prevTeams button')).map((b) => b.getAttribute('aria-pressed')),
        title: document.getElementById('prevTitle').textContent,
        circles: svg.querySelectorAll('circle').length,
      };
    });
    let m = await map();
    assert.equal(m.label, 'המסלול של אלף');
    assert.deepEqual(m.numbers, ['1', '2', '3', '4']);
    assert.equal(m.circles, 5, 'the start and four stations');
    assert.ok(m.texts.includes('?'), 'a station without a place is labelled ?');
    const treasure = m.texts.find((x) => x.startsWith('מקום ארוך'));
    assert.ok(treasure === 'מקום ארוך מאוד של המטמון בבית' || ('מקום ארוך מאוד של המטמון בבית ').startsWith(treasure.replace(/…$/, ' ')),
      `the treasure's place, whole or cut at a word end: ${treasure}`);

    await page.click('#prevTeams [data-team="2"]');
    m = await map();
    assert.equal(m.label, 'המסלול של גימל');
    assert.equal(m.title, 'המסלול של גימל');
    assert.deepEqual(m.numbers, ['3', '4', '1', '2']);
    assert.deepEqual(m.pressed, ['false', 'false', 'true']);
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('data-team')), '2', 'the pressed button keeps the focus');

    await page.click('input[name=order][value=same]', { force: true });
    assert.deepEqual((await map()).numbers, ['1', '2', '3', '4']);
    await page.click('#teams [data-tdel="2"]');
    m = await map();
    assert.equal(m.label, 'המסלול של בית', 'a deleted shown team gives way to the last one');
    await page.fill('#tPlace', '');
    assert.ok((await map()).texts.includes('המטמון'));
  });

  await t.test('the design and the mode: the preview colours, the hint and the print parts', async () => {
    await h.loadHunt(page, h.readyHunt(3));
    const ticks = () => page.$$eval('#parts input', (b) => b.map((x) => (x.checked ? x.value : '-')).join(' '));
    const mode = (m) => page.click(`input[name=mode][value=${m}]`, { force: true });
    assert.equal(await ticks(), 'guide signs - - sheets treasure', 'all ticked, then set for the phone mode');
    await h.tick(page, 'guide');
    await mode('paper');
    assert.equal(await ticks(), '- - clues help sheets treasure', 'paper mode: clue cards and help cards');
    assert.equal(await page.textContent('#modeHint'), 'בכל מקום מחביאים כרטיסים עם המשימה והרמז הבא. בלי טלפונים בכלל.');
    await h.tick(page, 'sheets');
    await mode('phone');
    assert.equal(await ticks(), '- signs - - - treasure', 'the other parts keep what the person ticked');
    assert.equal(await page.textContent('#modeHint'), 'בכל מקום מחביאים שלט עם קוד. הרמזים והמשימות מופיעים בטלפון של הקבוצה.');
    await h.tick(page, 'clues');
    await h.loadHunt(page, h.readyHunt(3));
    assert.equal(await ticks(), '- signs clues - - treasure', 'a hunt of the same mode changes nothing');

    await page.click('input[name=theme][value=purim]', { force: true });
    assert.equal((await h.record(page)).theme, 'purim');
    assert.equal(await page.$eval('#prev', (p) => p.style.getPropertyValue('--tb')), '#3b0f5c');
  });

  await t.test('the draft follows every change, 700 ms after the last, and on reload', async () => {
    await h.loadHunt(page, h.readyHunt(3), 'aaaaaaaaaaaaaaaaaaaa');
    await page.fill('#title', 'טיוטה');
    await h.until(() => h.draft(hunt)?.data?.title === 'טיוטה', 'the draft');
    assert.equal(h.draft(hunt).id, 'aaaaaaaaaaaaaaaaaaaa');
    assert.equal(h.draft(hunt).data.stations.length, 3);

    await page.fill('#p1', 'רגע לפני');
    await page.reload();
    await h.loaded(page);
    assert.equal(await page.inputValue('#p1'), 'רגע לפני', 'the last change survives the reload');
    await h.until(() => h.draft(hunt)?.data?.stations?.[1]?.place === 'רגע לפני', 'the draft written as the page went');
    assert.equal(await page.evaluate(() => Editor.id()), 'aaaaaaaaaaaaaaaaaaaa');
  });

  await t.test('a draft of any shape opens as a valid hunt, a foreign one as the sample', async () => {
    const cases = [
      [{ id: 5, data: { kind: 'hunt', title: 7, teams: 'x', stations: [null, { place: ['a'] }] } }, '7', 2],
      [{ id: 'x', data: { title: 'not a hunt' } }, 'dod ev ivadid של חנוכה', 6],
      [[1, 2], 'dod ev ivadid של חנוכה', 6],
    ];
    // The open page plans a draft write when it loads a hunt: wait until its answer came.
    await page.waitForFunction(() => performance.getEntriesByType('resource').some((e) => new URL(e.name).pathname === '/api/draft'),
      null, { timeout: 10000 });
    for (const [body, title, stations] of cases) {
      assert.equal((await hunt.api('/api/draft', body)).status, 200);
      const p = await browser.newPage();
      p.on('pageerror', (e) => assert.fail(String(e)));
      await p.goto(hunt.base + '/');
      await h.loaded(p);
      const d = await h.record(p);
      assert.equal(d.title, title);
      assert.equal(d.stations.length, stations);
      assert.equal(await p.evaluate(() => Editor.id()), '');
      // A closing page writes its own draft; the next case's draft must not be overtaken by it.
      await p.close({ runBeforeUnload: false });
      await draftSettled(hunt);
    }
  });

  await t.test('no page errors', () => assert.deepEqual(page.errors, []));
});
