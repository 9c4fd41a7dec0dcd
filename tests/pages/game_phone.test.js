// The phone game file as a team meets it: written by the real executable's export route,
// opened from file:// in a phone-sized, touch-enabled Chromium, played by taps from the
// first clue to the treasure without a single network request.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { pathToFileURL } = require('node:url');
const { startHunt, launchBrowser } = require('./harness');
const { sample, packed, facts, screenState, playRoute } = require('./game_hunts');

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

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
    await page.tap('[data-act="org"]');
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
});
