// The phone game file as a team meets it: written by the real executable's export route,
// opened from file:// in a phone-sized, touch-enabled Chromium, played by taps from the
// first clue to the treasure without a single network request.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { pathToFileURL } = require('node:url');
const { startHunt, launchBrowser } = require('./harness');
const { sample, small, packed, facts, screenState, playRoute, openOrg } = require('./game_hunts');

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const SMALL_PHONE = { ...PHONE, viewport: { width: 360, height: 640 } };
const SHOTS = require('node:path').join(__dirname, '..', '..', 'build', 'screens');
const BROKEN = 'אי אפשר להציג כאן משחק: הקובץ פגום או שאין בו חיפוש. בקשו מהמארגן לשלוח אותו שוב.';

// Writes the phone file of `data` through the real export route; gives its file:// address.
async function exportFile(hunt, data, name = 'חנוכה') {
  const res = await hunt.api('/api/export', data === undefined ? { name } : { name, data });
  assert.equal(res.status, 200);
  return pathToFileURL((await res.json()).path).href;
}

// Marks every letter of team 0 collected and the treasure found, through the device's storage.
async function finishTeam0(page, letters) {
  await page.tap('[data-team="0"]');
  await page.evaluate((all) => {
    const key = Object.keys(localStorage).find((k) => /:t0$/.test(k));
    const p = JSON.parse(localStorage.getItem(key));
    Object.assign(p, { step: 99, phase: 'clue', letters: Object.assign({}, all), finished: p.start + 61000 });
    localStorage.setItem(key, JSON.stringify(p));
  }, letters);
  await page.tap('#homeBtn');
  await page.tap('[data-team="0"]');
}

test('phone game file', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });

  const res = await hunt.api('/api/export', { name: 'חנוכה', data: packed(sample()) });
  assert.equal(res.status, 200);
  const file = (await res.json()).path;
  const text = fs.readFileSync(file, 'utf8');

  await t.test('holds the whole game and nothing that reads as the answers', () => {
    assert.ok(!text.includes(hunt.token), 'no API token');
    assert.ok(!text.includes('שלושים ושש'), 'answers are packed');
    assert.ok(!/__[A-Z]+__/.test(text), 'no placeholder is left');
    assert.ok(!/<(script|link|img)[^>]+(src|href)="(?!data:)/i.test(text), 'nothing loaded from elsewhere');
  });

  await t.test('plays a whole team route by taps with zero network requests', async () => {
    const ctx = await browser.newContext(PHONE);
    const page = await ctx.newPage();
    const requests = [];
    ctx.on('request', (r) => requests.push(r.url()));
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.clock.install({ time: Date.UTC(2026, 11, 14, 16) });
    await page.goto(pathToFileURL(file).href);
    assert.equal(await page.title(), 'dod ev ivadid של חנוכה | טוברל');

    const f = facts(sample());
    await page.tap('[data-team="2"]');
    assert.equal((await screenState(page)).card, f.used[f.route(2)[0]].clue);
    await playRoute(page, f, 2, (sel) => page.tap(sel));
    const s = await screenState(page);
    assert.equal(s.win, '🏆 מצאתם את המטמון! חנוכה שמח!');
    assert.deepEqual(s.slots, ['ס', 'ב', 'י', 'ב', 'ו', 'ן']);

    // The organiser's screen and a click on the signature stay off the network too.
    await page.tap('#homeBtn');
    await openOrg(page, sample(), (sel) => page.tap(sel));
    await page.tap('[data-act="ostart"]');
    await page.clock.runFor(12000);
    await page.evaluate(() => document.querySelector('.sig a').removeAttribute('target'));
    await page.evaluate(() => document.querySelector('.sig a').addEventListener('click', (e) => e.preventDefault()));
    await page.tap('.sig a');

    const network = requests.filter((u) => !u.startsWith('file:') && !u.startsWith('data:'));
    assert.deepEqual(network, []);
    assert.deepEqual(requests.filter((u) => u.startsWith('file:')), [pathToFileURL(file).href]);
    assert.deepEqual(errors, []);
    await ctx.close();
  });

  await t.test('the code slots read in the code\'s own order, as the code reads as text', async () => {
    // On its side the phone holds the longest of these codes on one row of slots.
    const ctx = await browser.newContext({ ...PHONE, viewport: { width: 844, height: 390 } });
    for (const typed of ['PIZZA', '2025', 'סביבון', 'חנוכה2025', 'AB12', 'אב 12', 'A-ב', 'שלום!']) {
      const h = { ...sample(), code: typed };
      const code = facts(h).d.code; // as the hunt keeps it
      const page = await ctx.newPage();
      await page.goto(await exportFile(hunt, packed(h)));
      await finishTeam0(page, Array.from(code));
      const seen = await page.evaluate((c) => {
        const leftToRight = (items) => items.sort((a, b) => a.x - b.x).map((i) => i.ch).join('');
        const slots = Array.from(document.querySelectorAll('#screen .slot'), (e) => ({ ch: e.textContent, x: e.getBoundingClientRect().left }));
        // The same code written alone as text in its own direction, measured letter by letter.
        const span = document.createElement('span');
        span.dir = 'auto';
        span.textContent = c;
        document.body.appendChild(span);
        const range = document.createRange();
        const text = Array.from(c).map((ch, i) => {
          range.setStart(span.firstChild, i);
          range.setEnd(span.firstChild, i + 1);
          return { ch, x: range.getBoundingClientRect().left };
        });
        span.remove();
        return { slots: leftToRight(slots), text: leftToRight(text) };
      }, code);
      assert.equal(seen.slots, seen.text, code);
      await page.close();
    }
    await ctx.close();
  });

  await t.test('where no script runs, the file says in Hebrew how to open it in a browser', async () => {
    const address = await exportFile(hunt, packed(sample()));
    const ctx = await browser.newContext({ ...SMALL_PHONE, javaScriptEnabled: false });
    const page = await ctx.newPage();
    await page.goto(address);
    await page.screenshot({ path: require('node:path').join(SHOTS, 'fit-nojs-360x640.png'), fullPage: true });
    const text = await page.textContent('.nojs');
    assert.equal(await page.isVisible('.nojs h1'), true);
    assert.match(text, /בדפדפן/);
    assert.match(text, /אנדרואיד/);
    assert.match(text, /אייפון/);
    assert.equal(await page.isVisible('.game-top'), false, 'no game controls that cannot work');
    assert.equal(await page.isVisible('#screen'), false);
    await ctx.close();
    // With scripts the message never shows.
    const withJs = await browser.newContext(SMALL_PHONE);
    const p2 = await withJs.newPage();
    await p2.goto(address);
    assert.equal(await p2.isVisible('.nojs'), false);
    await withJs.close();
  });

  await t.test('a file without a hunt, or with one that cannot be read, says so and shows no game', async () => {
    const ctx = await browser.newContext(PHONE);
    for (const address of [await exportFile(hunt, undefined), await exportFile(hunt, null), await exportFile(hunt, 7),
      await exportFile(hunt, { packed: '%%% not base64', n: 3 })]) {
      const page = await ctx.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(String(e)));
      await page.goto(address);
      assert.equal(await page.textContent('#screen'), BROKEN);
      assert.equal(await page.$('[data-team]'), null);
      assert.equal(await page.title(), 'dod ev ivadid | טוברל');
      assert.equal(await page.innerHTML('#ttl'), '');
      assert.equal(await page.isVisible('#soundBtn'), false);
      assert.deepEqual(errors, []);
      await page.close();
    }
    await ctx.close();
  });

  await t.test('small things of real phones', async () => {
    const ctx = await browser.newContext(PHONE);
    const page = await ctx.newPage();
    await page.goto(await exportFile(hunt, packed(small())));
    const f = facts(small());
    // Team 0 starts at the station whose task has an answer.
    await page.tap('[data-team="0"]');
    const fieldAttrs = (sel) => page.$eval(sel, (e) => [e.getAttribute('autocorrect'), e.getAttribute('autocapitalize'), e.spellcheck]);
    assert.deepEqual(await fieldAttrs('#code'), ['off', 'off', false]);
    // A tapped gold button keeps no hover look on a touch screen.
    const gold = '[data-act="code"]';
    const look = () => page.$eval(gold, (e) => getComputedStyle(e).backgroundImage + getComputedStyle(e).backgroundColor);
    const before = await look();
    await page.tap(gold);
    await page.hover(gold);
    assert.equal(await look(), before);
    await page.fill('#code', f.codes.stations[f.route(0)[0]]);
    await page.tap(gold);
    assert.deepEqual(await fieldAttrs('#ans'), ['off', 'off', false]);
    // The treasure: progress says all done, and the confetti is drawn at the screen's density.
    await page.evaluate(() => {
      const key = Object.keys(localStorage).find((k) => /:t0$/.test(k));
      const p = JSON.parse(localStorage.getItem(key));
      Object.assign(p, { step: 3, phase: 'clue' });
      localStorage.setItem(key, JSON.stringify(p));
    });
    await page.tap('#homeBtn');
    await page.tap('[data-team="0"]');
    await page.fill('#code', f.codes.treasure);
    await page.tap(gold);
    await page.waitForSelector('#screen .win');
    const bar = await page.$eval('.pills', (e) => [e.getAttribute('aria-valuenow'), e.getAttribute('aria-valuemax')]);
    assert.deepEqual(bar, ['4', '4']);
    const canvas = await page.$eval('#confetti', (c) => [c.width, c.height, innerWidth * 3, innerHeight * 3, c.hidden]);
    assert.deepEqual(canvas, [canvas[2], canvas[3], canvas[2], canvas[3], false]);
    await ctx.close();
  });
});
