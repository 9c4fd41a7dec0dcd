// A stuck team, as it meets the phone file: opened from file:// on a phone-sized touch
// screen, it takes an easier hint, has a place shown, answers a number in words, picks from
// answers to choose (a wrong pick stays disabled after a reload), has an answer shown after
// three wrong tries, and finds the treasure with a hint. Each piece of help asks first and
// says its cost; a reload shows what was taken and charges nothing twice; the finished view
// gives the time with the costs, and the finish code typed into the program's own game
// window puts that total on the board. axe-core finds nothing on the new views, and
// screenshots land in build/screens/ to be looked at.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { startHunt, launchBrowser } = require('./harness');
const { packed, facts, playAddress } = require('./game_hunts');
const { load } = require('../js/load.js');

const { Core, Finish } = load();
const SHOTS = path.join(__dirname, '..', '..', 'build', 'screens');
const AXE = require.resolve('axe-core');
const PHONE = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const T0 = Date.UTC(2026, 11, 14, 16);

async function axeAll(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({ path: AXE });
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return result.violations.map((v) => `${v.impact} ${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

function stuckHunt() {
  return {
    title: 'תקועים', theme: 'kids', seed: 31337, order: 'same', hintMin: 5, skipMin: 15,
    teams: [{ name: 'הנמרים', color: '#e94f4f' }, { name: 'האריות', color: '#2f7fe8' }],
    stations: [
      { place: 'המטבח', clue: 'איפה שמבשלים', hint: 'ליד המקרר', task: 'כמה רגליים לעכביש?', answer: '8 / שמונה' },
      { place: 'הסלון', clue: 'איפה שיושבים', task: 'מה צבע השמיים?', choices: ['כחול 🔵', 'ירוק 🟢', 'אדום 🔴', ''] },
      { place: 'המרפסת', clue: 'איפה שהעציצים', task: 'מה עיר הבירה של צרפת?', answer: 'פריז' },
    ],
    treasure: { place: 'ארון הבגדים', clue: 'איפה שהבגדים', msg: 'כל הכבוד!', hint: 'בחדר השינה' },
  };
}

test('a stuck team in the phone file', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });
  fs.mkdirSync(SHOTS, { recursive: true });
  const h = stuckHunt();
  const f = facts(h);
  const res = await hunt.api('/api/export', { name: 'תקועים', data: packed(h) });
  assert.equal(res.status, 200);
  const file = pathToFileURL((await res.json()).path).href;
  // The organiser's game window is open from the start: its keep-alive requests hold the
  // program up while the team plays its file, which makes none.
  const desk = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const board = await desk.newPage();
  await board.goto(await playAddress(hunt, packed(h)));

  const ctx = await browser.newContext(PHONE);
  const page = await ctx.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.clock.setFixedTime(T0);
  await page.goto(file);
  const progress = () => page.evaluate(() => JSON.parse(localStorage.getItem(Object.keys(localStorage).find((k) => /:t0$/.test(k)))));
  const texts = (sel) => page.$$eval(sel, (els) => els.map((e) => e.textContent.trim()));
  // Asks for a piece of help: the question says its cost; yes takes it.
  const takeHelp = async (act, title, cost) => {
    await page.tap(`[data-act="${act}"]`);
    assert.equal(await page.textContent('#askTitle'), title);
    assert.ok((await page.textContent('#askText')).endsWith(`זה מוסיף ${cost} דקות לזמן שלכם.`), await page.textContent('#askText'));
    await page.tap('#askYes');
    await page.waitForSelector('#askDlg', { state: 'hidden' });
  };
  const arrive = async (code) => {
    await page.fill('#code', code);
    await page.tap('[data-act="code"]');
  };

  await t.test('the first clue: a hint on request, asked first, kept over a reload', async () => {
    await page.tap('[data-team="0"]');
    assert.deepEqual(await texts('.help-row button'), ['💡 רמז', '🧭 לא מוצאים? לגלות את המקום']);
    // "ביטול" takes nothing.
    await page.tap('[data-act="hint"]');
    await page.tap('#askDlg .btn:not(#askYes)');
    assert.deepEqual((await progress()).help, {});
    await takeHelp('hint', 'לקבל רמז?', 5);
    assert.deepEqual(await texts('.help-card'), ['💡 ליד המקרר']);
    assert.deepEqual(await texts('.help-row button'), ['🧭 לא מוצאים? לגלות את המקום']);
    await page.screenshot({ path: path.join(SHOTS, 'stuck-hint.png'), fullPage: true });
    assert.deepEqual(await axeAll(page), []);
    await page.reload();
    await page.tap('[data-team="0"]');
    assert.deepEqual(await texts('.help-card'), ['💡 ליד המקרר']);
    assert.deepEqual((await progress()).help, { h0: 5 });
  });

  await t.test('a number answered in words with one more word is right', async () => {
    await arrive(f.codes.stations[0]);
    await page.fill('#ans', 'שמונה רגליים');
    await page.tap('[data-act="answer"]');
    await page.waitForSelector('[data-act="place"]');
    assert.equal((await progress()).step, 1);
  });

  await t.test('a place shown, then answers to choose: a wrong one stays disabled', async () => {
    assert.deepEqual(await texts('.help-row button'), ['🧭 לא מוצאים? לגלות את המקום'], 'no hint where there is none');
    await takeHelp('place', 'לגלות את המקום?', 15);
    assert.deepEqual(await texts('.help-card'), ['📍 מקום השלט: הסלון']);
    await arrive(f.codes.stations[1]);
    const order = Array.from(Core.choiceOrder(f.d, 1));
    const list = ['כחול 🔵', 'ירוק 🟢', 'אדום 🔴'];
    assert.deepEqual(await texts('.choice-btn'), order.map((k) => list[k]), 'in the hunt\'s own order');
    await page.tap('[data-choice="2"]');
    assert.equal(await page.textContent('#msg'), 'לא בדיוק. חשבו שוב!');
    assert.equal(await page.isDisabled('[data-choice="2"]'), true);
    await page.screenshot({ path: path.join(SHOTS, 'stuck-choices.png'), fullPage: true });
    assert.deepEqual(await axeAll(page), []);
    await page.reload();
    await page.tap('[data-team="0"]');
    assert.equal(await page.isDisabled('[data-choice="2"]'), true, 'after a reload too');
    assert.equal(await page.isDisabled('[data-choice="1"]'), false);
    await page.tap('[data-choice="0"]');
    await page.waitForSelector('#code');
    assert.equal((await progress()).step, 2);
  });

  await t.test('three wrong answers offer the answer, at a cost', async () => {
    await arrive(f.codes.stations[2]);
    for (const typed of ['לונדון', 'רומא']) {
      await page.fill('#ans', typed);
      await page.tap('[data-act="answer"]');
      assert.equal(await page.$('[data-act="reveal"]'), null);
    }
    await page.fill('#ans', 'פריס'); // four letters of five: one wrong letter, but "פריז" has only four
    await page.tap('[data-act="answer"]');
    await takeHelp('reveal', 'לגלות את התשובה?', 15);
    assert.deepEqual(await texts('.help-card'), ['🔓 התשובה: פריז']);
    await page.tap('[data-act="done"]');
    await page.waitForSelector('#code');
  });

  let shown = '';
  const total = 600 + (5 + 15 + 15 + 5) * 60;
  await t.test('the treasure with a hint: the finished view counts every cost, once', async () => {
    await takeHelp('hint', 'לקבל רמז?', 5);
    assert.deepEqual(await texts('.help-card'), ['💡 בחדר השינה']);
    await page.clock.setFixedTime(T0 + 600 * 1000);
    await arrive(f.codes.treasure);
    await page.waitForSelector('#screen .win');
    assert.equal(await page.textContent('.mytime'), 'הזמן שלכם: 50:00 · כולל 40 דקות על 2 רמזים, גילוי מקום וגילוי תשובה');
    shown = (await page.textContent('#finishCode')).trim();
    assert.deepEqual(JSON.parse(JSON.stringify(Finish.readFinish(f.d, shown))), { team: 0, secs: total });
    await page.screenshot({ path: path.join(SHOTS, 'stuck-finished.png'), fullPage: true });
    await page.reload();
    await page.tap('[data-team="0"]');
    assert.equal((await page.textContent('#finishCode')).trim(), shown, 'the same code after a reload');
    assert.deepEqual((await progress()).help, { h0: 5, p1: 15, a2: 15, ht: 5 });
    assert.deepEqual(errors, []);
    await ctx.close();
  });

  await t.test('the finish code puts the total on the game window\'s board', async () => {
    await board.click('[data-act="org"]');
    await board.fill('#finishIn', shown);
    await board.press('#finishIn', 'Enter');
    assert.ok((await board.textContent('.board-row')).includes('🏆 50:00'), await board.textContent('.board-row'));
    assert.equal(await board.textContent('.rank'), '🥇 1. הנמרים');
    await desk.close();
  });
});
