// The game window end to end: hunts handed to the real executable's try-out route, played
// in headless Chromium the way a team and an organiser play them.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startHunt, launchBrowser } = require('./harness');
const { sample, small, packed, facts, playAddress, screenState, playRoute } = require('./game_hunts');

const T0 = Date.UTC(2026, 11, 14, 16, 0, 0);
const MSG = {
  past: 'בתחנה הזאת כבר הייתם!',
  later: 'זאת תחנה אחרת. עוד לא הגעתם אליה, תמשיכו לחפש!',
  treasure: 'זה המטמון! אבל קודם צריך לעבור את כל התחנות.',
  wrong: 'זה לא הקוד. נסו שוב!',
};

test('game window', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });

  // A fresh browser profile (its own storage) at the game of `data`, with the clock fixed.
  async function open(data, { init, context } = {}) {
    const ctx = context || (await browser.newContext({ viewport: { width: 1280, height: 800 } }));
    const page = await ctx.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    if (init) await page.addInitScript(init);
    await page.clock.setFixedTime(T0);
    await page.goto(await playAddress(hunt, data));
    return { page, ctx, errors };
  }

  async function code(page, text) {
    await page.fill('#code', text);
    await page.press('#code', 'Enter');
  }

  const click = (page) => (sel) => page.click(sel);

  await t.test('a team plays a whole hunt', async () => {
    const f = facts(small());
    const c = (i) => f.codes.stations[i];
    assert.deepEqual(f.route(1), [1, 2, 0]);
    const { page, ctx, errors } = await open(packed(small()));
    assert.equal(await page.title(), 'חיפוש קטן | טוברל');
    assert.equal(await page.textContent('#ttl'), 'חיפוש קטן');
    assert.equal(await page.textContent('#screen .summary'), '3 תחנות · 2 קבוצות · קוד סודי');
    assert.equal(await page.isHidden('#homeBtn'), true);
    assert.deepEqual(await page.$$eval('[data-team]', (b) => b.map((e) => e.textContent)), ['האדומים', 'הכחולים']);

    await page.click('[data-team="1"]');
    assert.equal(await page.isVisible('#homeBtn'), true);
    let s = await screenState(page);
    assert.equal(s.lead, 'הרמז הראשון:');
    assert.equal(s.card, 'רמז לסלון');
    assert.equal(s.sign, '🧭');
    assert.equal(s.focus, 'code');
    assert.deepEqual(s.slots, [], 'no code slots before the first station');
    assert.deepEqual(await page.$$eval('.pill', (p) => p.map((e) => e.className)),
      ['pill pill--now', 'pill', 'pill', 'pill pill--end']);

    const tries = [[c(0), MSG.later], [c(2), MSG.later], [f.codes.treasure, MSG.treasure], ['12', MSG.wrong], [' ' + c(1).slice(0, 2), MSG.wrong]];
    for (const [typed, message] of tries) {
      await code(page, typed);
      s = await screenState(page);
      assert.equal(s.msg, message, typed);
      assert.equal(await page.$eval('#code', (e) => e.classList.contains('shake') && e.selectionEnd - e.selectionStart === e.value.length), true);
    }
    await page.fill('#code', '');
    await page.type('#code', '12345');
    assert.equal(await page.inputValue('#code'), '123', 'the code field takes three characters');

    await code(page, c(1));
    s = await screenState(page);
    assert.equal(s.found, '🎉 כל הכבוד! הגעתם לתחנה: הסלון');
    assert.equal(s.tile, 'ל');
    assert.deepEqual(s.slots, ['', 'ל', '', ''], 'four letters as a reader counts them');
    assert.equal(s.task, 'קפצו חמש פעמים');
    assert.equal(s.answer, false, 'a task without an answer has no answer field');
    assert.deepEqual(s.buttons, ['✔ עשינו את המשימה']);

    await page.click('[data-act="done"]');
    s = await screenState(page);
    assert.equal(s.lead, 'הרמז הבא:');
    assert.equal(s.card, 'רמז למרפסת');
    assert.deepEqual(s.slots, ['', 'ל', '', '']);
    await code(page, c(1));
    assert.equal((await screenState(page)).msg, MSG.past);

    await code(page, c(2));
    s = await screenState(page);
    assert.equal(s.found, '🎉 כל הכבוד! הגעתם לתחנה: המרפסת');
    assert.equal(s.tile, 'וֹ');
    assert.equal(s.task, null);
    assert.deepEqual(s.buttons, ['לרמז הבא ←']);
    await page.click('[data-act="done"]');

    await code(page, c(0));
    s = await screenState(page);
    assert.equal(s.tile, 'שָׁ');
    assert.equal(s.answer, true);
    assert.equal(s.focus, 'ans');
    await page.fill('#ans', 'שלוש');
    await page.press('#ans', 'Enter');
    assert.equal((await screenState(page)).msg, 'לא בדיוק. חשבו שוב!');
    await page.fill('#ans', '\u200Fארבע!');
    await page.click('[data-act="answer"]');

    s = await screenState(page);
    assert.equal(s.lead, 'הרמז האחרון: למטמון!');
    assert.equal(s.card, 'רמז למטמון');
    assert.equal(s.sign, '🏆');
    for (const i of [0, 1, 2]) {
      await code(page, c(i));
      assert.equal((await screenState(page)).msg, MSG.past, 'every station is behind a team that looks for the treasure');
    }
    await page.clock.setFixedTime(T0 + 3725 * 1000);
    await code(page, f.codes.treasure);
    s = await screenState(page);
    assert.equal(s.win, '🏆 כל הכבוד!');
    assert.deepEqual(s.slots, ['שָׁ', 'ל', 'וֹ', ''], 'no station gives the fourth letter');
    assert.equal(s.time, '1:02:05');

    await page.reload();
    await page.waitForSelector('.team-state');
    assert.deepEqual(await page.$$eval('[data-team]', (b) => b.map((e) => e.textContent)), ['האדומים', 'הכחולים✔ סיימו']);
    await page.click('[data-team="1"]');
    assert.equal((await screenState(page)).time, '1:02:05');
    await page.click('#homeBtn');
    assert.equal(await page.isHidden('#homeBtn'), true);
    assert.deepEqual(errors, []);
    await ctx.close();
  });

  await t.test('a reload resumes at the same view', async () => {
    const f = facts(small());
    const { page, ctx } = await open(packed(small()));
    await page.click('[data-team="0"]');
    await code(page, f.codes.stations[0]);
    const before = await screenState(page);
    assert.equal(before.answer, true);
    await page.reload();
    assert.equal(await page.textContent('[data-team="0"] .team-state'), 'ממשיכים');
    assert.equal(await page.$('[data-team="1"] .team-state'), null);
    await page.click('[data-team="0"]');
    assert.deepEqual(await screenState(page), before);
    await ctx.close();
  });

  await t.test('the organiser screen', async () => {
    const f = facts(sample());
    const { page, ctx, errors } = await open(packed(sample()));
    await page.click('[data-act="org"]');
    const fins = () => page.$$eval('[data-fin]', (b) => b.map((e) => e.disabled));
    const rank = () => page.$eval('#screen', (e) => { const r = e.querySelector('.rank'); return r ? r.textContent : null; });
    assert.equal(await page.textContent('#clock'), '0:00');
    assert.equal(await page.textContent('[data-act="ostart"]'), '▶ יוצאים לדרך!');
    assert.deepEqual(await fins(), [true, true, true], 'finish marks wait for the clock');

    await page.click('[data-act="ostart"]');
    assert.equal(await page.textContent('[data-act="ostart"]'), '↺ התחלה מחדש של השעון');
    assert.deepEqual(await fins(), [false, false, false]);
    await page.clock.setFixedTime(T0 + 61000);
    await page.waitForFunction(() => document.getElementById('clock').textContent === '1:01');
    await page.click('[data-fin="2"]');
    await page.click('[data-fin="0"]');
    assert.equal(await rank(), '🥇 1. המכבים · 2. פך השמן', 'equal times in team order');
    await page.clock.setFixedTime(T0 + 90000);
    await page.click('[data-fin="1"]');
    assert.equal(await rank(), '🥇 1. המכבים · 2. פך השמן · 3. החשמונאים');
    assert.deepEqual(await page.$$eval('.board-time', (e) => e.map((x) => x.textContent)), ['🏆 1:01', '🏆 1:30', '🏆 1:01']);
    await page.click('[data-unfin="0"]');
    assert.equal(await rank(), '🥇 1. פך השמן · 2. החשמונאים');

    // Restarting asks first; every way of saying no keeps the times.
    for (const no of [() => page.keyboard.press('Escape'), () => page.click('#askDlg .foot [data-close]'),
      () => page.click('#askDlg .x'), () => page.mouse.click(5, 400)]) {
      await page.click('[data-act="ostart"]');
      assert.equal(await page.isVisible('#askDlg'), true);
      assert.equal(await page.textContent('#askTitle'), 'להתחיל מחדש?');
      assert.equal(await page.textContent('#askText'), 'השעון והזמנים של הקבוצות יתאפסו.');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'askYes');
      await no();
      assert.equal(await page.isHidden('#askDlg'), true);
      assert.equal(await rank(), '🥇 1. פך השמן · 2. החשמונאים');
    }
    await page.click('[data-act="ostart"]');
    await page.click('#askYes');
    assert.equal(await rank(), null);
    assert.equal(await page.textContent('#clock'), '0:00');
    assert.deepEqual(await fins(), [false, false, false]);

    // The closed table of places, codes, answers and letters.
    assert.equal(await page.$eval('details.secret', (e) => e.open), false);
    const table = await page.$$eval('.secret tr', (rows) => rows.map((r) => Array.from(r.cells, (c) => c.textContent)));
    assert.deepEqual(table[0], ['#', 'מקום', 'קוד', 'תשובה', 'אות']);
    assert.deepEqual(table[1], ['1', 'המקרר', f.codes.stations[0], '36 / שלושים ושש', 'ס']);
    assert.deepEqual(table[7], ['🏆', 'מגירת המטבח העליונה', f.codes.treasure, 'הקוד: סביבון', '']);
    assert.equal(table.length, 8);

    // The reset clears this hunt's teams and clock on the device, after asking.
    await page.click('#homeBtn');
    await page.click('[data-team="0"]');
    await page.click('#homeBtn');
    await page.click('[data-act="org"]');
    await page.click('[data-act="reset"]');
    assert.equal(await page.textContent('#askTitle'), 'לאפס הכול?');
    assert.equal(await page.textContent('#askText'), 'ההתקדמות של כל הקבוצות במכשיר הזה, השעון והזמנים יימחקו.');
    await page.click('#askYes');
    assert.equal(await page.textContent('[data-act="ostart"]'), '▶ יוצאים לדרך!');
    const keys = await page.evaluate(() => Object.keys(localStorage));
    assert.deepEqual(keys, [`tovrel-hunt:${f.d.seed}:6:org`]);
    assert.deepEqual(errors, []);
    await ctx.close();
  });

  await t.test('paper mode: the organiser clock only', async () => {
    const { page, ctx } = await open(packed(small({ mode: 'paper' })));
    assert.equal(await page.$('[data-team]'), null);
    assert.equal(await page.textContent('#screen .note'), 'המשחק הזה הוא עם פתקים. המארגן יכול לנהל כאן את הזמנים.');
    await page.click('[data-act="org"]');
    assert.deepEqual(await page.$$eval('.secret thead th', (e) => e.map((x) => x.textContent)), ['#', 'מקום', 'תשובה', 'אות']);
    await ctx.close();
  });

  await t.test('two hunts with different seeds keep separate progress', async () => {
    const ctx = await browser.newContext();
    const a = small({ seed: 1001 });
    const b = small({ seed: 1002 });
    const first = await open(packed(a), { context: ctx });
    await first.page.click('[data-team="0"]');
    await code(first.page, facts(a).codes.stations[0]);
    const second = await open(packed(b), { context: ctx });
    assert.equal(await second.page.$('.team-state'), null);
    await second.page.click('[data-team="0"]');
    assert.equal((await screenState(second.page)).lead, 'הרמז הראשון:');
    await first.page.reload();
    assert.equal(await first.page.textContent('[data-team="0"] .team-state'), 'ממשיכים');
    await ctx.close();
  });

  await t.test('a device that refuses storage still plays', async () => {
    const f = facts(small());
    const refuse = () => {
      Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('denied', 'SecurityError'); } });
    };
    const { page, ctx, errors } = await open(packed(small()), { init: refuse });
    await page.click('[data-team="1"]');
    await playRoute(page, f, 1, click(page));
    assert.equal((await screenState(page)).win, '🏆 כל הכבוד!');
    assert.deepEqual(errors, []);
    await ctx.close();
  });

  await t.test('stored progress of any shape reads as the default', async () => {
    const d = facts(small()).d;
    const prefix = `tovrel-hunt:${d.seed}:3:`;
    const init = (p) => {
      localStorage.setItem(p + 't0', '{"step":"x","phase":5,"letters":[1],"start":"soon"}');
      localStorage.setItem(p + 't1', '{broken');
      localStorage.setItem(p + 'org', '{"start":-4,"fin":"all"}');
    };
    const { page, ctx, errors } = await open(packed(small()), { init: `(${init})(${JSON.stringify(prefix)})` });
    await page.click('[data-team="0"]');
    assert.equal((await screenState(page)).lead, 'הרמז הראשון:');
    await page.click('#homeBtn');
    await page.click('[data-team="1"]');
    assert.equal((await screenState(page)).card, 'רמז לסלון');
    await page.click('#homeBtn');
    await page.click('[data-act="org"]');
    assert.equal(await page.textContent('#clock'), '0:00');
    assert.deepEqual(errors, []);
    await ctx.close();
  });

  await t.test('data that cannot be unpacked shows a short message and no game', async () => {
    for (const data of [{ packed: '%%% not base64', n: 3 }, { packed: 'AAAA', n: 7 }]) {
      const { page, ctx } = await open(data);
      assert.equal(await page.title(), 'dod ev ivadid | טוברל');
      assert.equal(await page.innerHTML('#ttl'), '');
      assert.equal(await page.textContent('#screen'), 'אי אפשר להציג כאן משחק: הקובץ פגום או שאין בו חיפוש. בקשו מהמארגן לשלוח אותו שוב.');
      await ctx.close();
    }
  });

  await t.test('markup in any text of the hunt shows as text', async () => {
    const evil = '<img src=x onerror="window.hacked=1">';
    const hunt = small({
      title: evil, audience: evil, code: '<b>',
      teams: [{ name: evil, color: '#e94f4f' }],
      stations: [{ place: evil, clue: evil, task: evil, answer: '<i>' }, { place: 'b', clue: 'c' }],
      treasure: { place: evil, clue: evil, msg: evil },
    });
    const f = facts(hunt);
    const { page, ctx, errors } = await open(packed(hunt));
    const imgs = () => page.evaluate(() => document.querySelectorAll('#screen img, #ttl img').length);
    assert.equal(await page.textContent('#ttl'), evil);
    assert.equal(await page.textContent('.hunt-title'), evil);
    await page.click('[data-team="0"]');
    assert.equal((await screenState(page)).card, evil);
    await code(page, f.codes.stations[0]);
    assert.equal((await screenState(page)).task, evil);
    assert.equal((await screenState(page)).tile, '<');
    await page.fill('#ans', '<i>');
    await page.click('[data-act="answer"]');
    await page.click('#homeBtn');
    await page.click('[data-act="org"]');
    assert.equal(await page.$eval('.secret tbody tr', (r) => r.cells[1].textContent), evil);
    assert.equal(await imgs(), 0);
    assert.equal(await page.evaluate(() => window.hacked), undefined);
    assert.deepEqual(errors, []);
    await ctx.close();
  });

  await t.test('inside the program it keeps the program alive and sends the signature to /gosite', async () => {
    const ctx = await browser.newContext();
    const page = await ctx.newPage();
    const asked = [];
    ctx.on('request', (r) => asked.push(new URL(r.url()).pathname));
    await page.clock.install({ time: T0 });
    const opened = Date.now();
    await page.goto(await playAddress(hunt, packed(small())));
    // The page's own timers run 10 s on and ask nothing: the keep-alive is the worker's,
    // on the browser's real clock.
    await page.clock.runFor(10500);
    assert.equal(asked.filter((p) => p === '/alive').length, 0);
    assert.equal(page.workers().length, 1, 'the keep-alive worker runs');
    // Only a lower bound: a loaded machine may deliver the worker's first beat late, never early.
    await ctx.waitForEvent('request', { predicate: (r) => r.url().endsWith('/alive'), timeout: 60000 });
    const waited = Date.now() - opened;
    assert.ok(waited > 4000, `first /alive after ${waited} ms`);
    const gosite = page.waitForResponse((r) => r.url().endsWith('/gosite'));
    await page.click('.sig a');
    assert.equal((await gosite).status(), 204);
    assert.equal(ctx.pages().length, 1, 'the link opens no window of its own');
    assert.ok(page.url().includes('/play?job='));
    await ctx.close();
  });
});
