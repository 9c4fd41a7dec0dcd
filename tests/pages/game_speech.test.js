// Reading aloud in the game, for a hunt made for children who can't read yet: the browser's
// voices are replaced by a recorder, so the test decides which voices exist and hears what
// would be said. The "🔈 להקשיב" button shows beside the clue, the task and the treasure's
// message only while a Hebrew voice exists, speaks its own text without the pictures, and
// never shows in a hunt for readers. Every ready hunt of the editor's library plays through
// in the phone file.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { pathToFileURL } = require('node:url');
const { startHunt, launchBrowser } = require('./harness');
const { packed, facts, playAddress, screenState, playRoute } = require('./game_hunts');
const { readyHunts } = require('../js/load.js');
const { axeAll } = require('./editor-helpers');

const HUNTS = readyHunts(5150);
const YOUNG = HUNTS.find((d) => d.young);
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// The page's speech engine as a recorder: `voices` are there at load, more can arrive later.
function fakeSpeech(voices) {
  const list = voices.slice();
  const heard = [];
  window.said = [];
  window.addVoice = (v) => { list.push(v); heard.forEach((f) => f()); };
  window.SpeechSynthesisUtterance = function (text) { this.text = text; };
  Object.defineProperty(window, 'speechSynthesis', { configurable: true, value: {
    getVoices: () => list.slice(),
    speak: (u) => window.said.push({ text: u.text, lang: u.lang, voice: u.voice && u.voice.name }),
    cancel: () => {},
    addEventListener: (type, f) => { if (type === 'voiceschanged') heard.push(f); },
  } });
}

const HE_LOCAL = { name: 'עברית במכשיר', lang: 'he-IL', localService: true };
const HE_NET = { name: 'עברית ברשת', lang: 'he-IL', localService: false };
const EN = { name: 'English', lang: 'en-US', localService: true };

// The listen buttons the person can see, with what each would say.
const buttons = (page) => page.$$eval('#screen [data-say], #screen [data-say-of]', (bs) => bs.filter((b) => !b.hidden && b.getClientRects().length)
  .map((b) => ({ label: b.textContent, name: b.getAttribute('aria-label') })));

const SHOTS = require('node:path').join(__dirname, '..', '..', 'build', 'screens');

// Each modifier and joiner is matched on its own, as the game's own pattern does.
// eslint-disable-next-line no-misleading-character-class
const noPictures = (s) => s.replace(/[\p{Extended_Pictographic}\u{1F1E6}-\u{1F1FF}\uFE0F\u20E3\u200D]/gu, ' ').replace(/\s+/g, ' ').trim();

test('reading aloud', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });

  async function open(data, voices) {
    const page = await browser.newPage(PHONE);
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(String(e)));
    await page.addInitScript(fakeSpeech, voices);
    await page.goto(await playAddress(hunt, packed(data)));
    return page;
  }

  await t.test('with a Hebrew voice: beside the clue, the task and the message, each saying its own text', async () => {
    const page = await open(YOUNG, [EN, HE_NET, HE_LOCAL]);
    const f = facts(YOUNG);
    const r = f.route(0);
    await page.click('[data-team="0"]');
    assert.deepEqual(await buttons(page), [{ label: '🔈 להקשיב', name: 'להקשיב לרמז' }]);
    assert.deepEqual(await axeAll(page), []);
    if (process.env.SHOTS) await page.screenshot({ path: require('node:path').join(SHOTS, 'young-clue.png') });
    await page.click('#screen [data-say]');
    const first = f.used[r[0]];
    assert.deepEqual(await page.evaluate(() => window.said), [{ text: noPictures(first.clue), lang: 'he-IL', voice: 'עברית במכשיר' }]);
    assert.notEqual(noPictures(first.clue), first.clue, 'the clue has pictures, and they are left out');

    // A wrong code: the line that answers it gets a button of its own, which says that line.
    await page.fill('#code', '1');
    await page.click('[data-act="code"]');
    const line = await page.textContent('#msg');
    assert.notEqual(line, '');
    assert.deepEqual((await buttons(page)).map((b) => b.name), ['להקשיב לרמז', 'להקשיב להודעה']);
    await page.click('#screen [data-say-of="msg"]');
    assert.equal(await page.evaluate(() => window.said[1].text), line);

    await page.fill('#code', f.codes.stations[r[0]]);
    await page.click('[data-act="code"]');
    assert.deepEqual(await buttons(page), [{ label: '🔈 להקשיב', name: 'להקשיב למשימה' }]);
    assert.deepEqual(await axeAll(page), []);
    if (process.env.SHOTS) await page.screenshot({ path: require('node:path').join(SHOTS, 'young-task.png') });
    await page.click('#screen [data-say]');
    assert.equal(await page.evaluate(() => window.said[2].text), noPictures(first.task));

    // A task with choices is done by its right one (the first); any other by its button.
    const done = () => page.click('[data-choice="0"], [data-act="done"]');
    await done();
    for (const i of r.slice(1)) {
      await page.fill('#code', f.codes.stations[i]);
      await page.click('[data-act="code"]');
      await done();
    }
    await page.fill('#code', f.codes.treasure);
    await page.click('[data-act="code"]');
    await page.waitForSelector('#screen .win');
    assert.deepEqual(await buttons(page), [{ label: '🔈 להקשיב', name: 'להקשיב להודעה' }]);
    if (process.env.SHOTS) await page.screenshot({ path: require('node:path').join(SHOTS, 'young-win.png'), fullPage: true });
    await page.click('#screen [data-say]');
    assert.equal(await page.evaluate(() => window.said.at(-1).text), noPictures(YOUNG.treasure.msg));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  await t.test('without a Hebrew voice there is no button, until one arrives', async () => {
    const page = await open(YOUNG, [EN]);
    await page.click('[data-team="1"]');
    assert.deepEqual(await buttons(page), []);
    await page.evaluate((v) => window.addVoice(v), HE_NET);
    assert.deepEqual(await buttons(page), [{ label: '🔈 להקשיב', name: 'להקשיב לרמז' }]);
    await page.click('#screen [data-say]');
    assert.equal(await page.evaluate(() => window.said[0].voice), 'עברית ברשת');
    await page.close();
  });

  await t.test('a page without speech at all, and a hunt for readers, show no button', async () => {
    const bare = await browser.newPage(PHONE);
    await bare.addInitScript(() => { Object.defineProperty(window, 'speechSynthesis', { configurable: true, value: undefined }); });
    await bare.goto(await playAddress(hunt, packed(YOUNG)));
    await bare.click('[data-team="0"]');
    assert.deepEqual(await buttons(bare), []);
    assert.equal(await bare.$$eval('#screen .say', (b) => b.length), 0);
    await bare.close();

    const page = await open({ ...YOUNG, young: false }, [HE_LOCAL]);
    await page.click('[data-team="0"]');
    assert.equal(await page.$$eval('#screen .say', (b) => b.length), 0);
    await page.close();
  });

  await t.test('the code pad of a young hunt is larger', async () => {
    const size = async (data) => {
      const page = await open(data, [HE_LOCAL]);
      await page.click('[data-team="0"]');
      const box = await page.$eval('#code', (e) => e.getBoundingClientRect().height);
      await page.close();
      return box;
    };
    assert.ok(await size(YOUNG) > (await size({ ...YOUNG, young: false })) + 10);
  });
});

test('every ready hunt plays through in the phone file', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });
  const ctx = await browser.newContext(PHONE);
  for (const d of HUNTS) {
    await t.test(d.title, async () => {
      const res = await hunt.api('/api/export', { name: d.title, data: packed(d) });
      assert.equal(res.status, 200);
      const page = await ctx.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(String(e)));
      await page.goto(pathToFileURL((await res.json()).path).href);
      if (d.mode === 'paper') {
        assert.match(await page.textContent('#screen'), /המשחק הזה הוא עם פתקים/);
      } else {
        const f = facts(d);
        const team = d.teams.length - 1;
        await page.tap(`[data-team="${team}"]`);
        await playRoute(page, f, team, (sel) => page.tap(sel));
        const s = await screenState(page);
        assert.equal(s.win, '🏆 ' + d.treasure.msg);
        assert.equal(s.slots.join(''), d.code);
      }
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
  await ctx.close();
});
