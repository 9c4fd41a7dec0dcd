// The organiser screen's door in the phone file: opened from file:// on a phone, the page
// shows no place, code or answer of a station the team has not reached, neither on screen
// nor in its markup nor in its accessibility tree, until the organiser's code is typed. A
// wrong code says so; five wrong codes in a row hold the door for 30 seconds (on the page's
// own clock, moved by the test). The program's game window opens the screen at once.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { startHunt, launchBrowser } = require('./harness');
const { packed, facts, playAddress } = require('./game_hunts');
const { load } = require(path.join(__dirname, '..', 'js', 'load.js'));

const { Core } = load();
const AXE = require.resolve('axe-core/axe.min.js');
const SHOTS = path.join(__dirname, '..', '..', 'build', 'screens');
const PHONES = [
  { name: '360x640', viewport: { width: 360, height: 640 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  { name: '390x844', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
];
const WRONG = 'הקוד לא נכון. קוד המארגן בן 4 ספרות, והוא מודפס במדריך למארגן.';
const WAIT = 'הקלדתם קוד לא נכון 5 פעמים ברצף. אפשר לנסות שוב בעוד 30 שניות.';

// Every text of the hunt's secrets is distinctive, so a hit can only be a leak.
function hunt() {
  return {
    title: 'ציד הדלת', seed: 90210, code: 'QZXW', order: 'same',
    teams: [{ name: 'האדומים' }, { name: 'הכחולים' }],
    stations: [
      { place: 'מתחת לשולחן הסלון', clue: 'רמז ראשון', task: 'כמה רגליים?', answer: 'ארבעתיים' },
      { place: 'בארון הנעליים', clue: 'רמז שני', task: 'שירו שיר', answer: 'שיר השירים' },
      { place: 'ליד דלת המרפסת', clue: 'רמז שלישי', task: '', answer: '' },
    ],
    treasure: { place: 'המקרר הגדול', clue: 'רמז למטמון', msg: 'ניצחתם' },
  };
}

// What a team that has reached nothing must not meet: places, codes, answers, the code word
// and the organiser's code itself.
function secrets(h) {
  const f = facts(h);
  return [...f.used.map((s) => s.place), f.d.treasure.place, ...f.codes.stations, f.codes.treasure,
    ...f.used.map((s) => s.answer).filter(Boolean), f.d.code, Core.orgCode(f.d)];
}

// The page as a person and a screen reader meet it: its visible text, the text and attribute
// values of every element outside the scripts, and its accessibility tree.
async function exposed(page) {
  const dom = await page.evaluate(() => {
    const out = [document.body.innerText];
    for (const el of document.body.querySelectorAll('*')) {
      if (el.closest('script, style')) continue;
      for (const a of el.attributes) out.push(a.value);
      for (const n of el.childNodes) if (n.nodeType === 3) out.push(n.nodeValue);
      if ('value' in el && typeof el.value === 'string') out.push(el.value);
    }
    return out.join('\n');
  });
  return dom + '\n' + (await page.locator('body').ariaSnapshot());
}

async function assertNoSecrets(page, list, where) {
  const seen = await exposed(page);
  for (const s of list) assert.ok(!seen.includes(s), `${where}: "${s}" shows before the organiser's code`);
}

async function axeAll(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({ path: AXE });
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return result.violations.map((v) => `${v.impact} ${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

test('the organiser screen of the phone file opens only with the organiser code', async (t) => {
  const app = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await app.stop(); });
  const h = hunt();
  const f = facts(h);
  const orgCode = Core.orgCode(f.d);
  const hidden = secrets(h);
  const res = await app.api('/api/export', { name: 'דלת', data: packed(h) });
  const address = pathToFileURL((await res.json()).path).href;

  // First: the phone file needs no program, which ends itself when nothing asks it anything.
  await t.test('the program\'s game window opens the organiser screen at once and shows the code', async () => {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    await page.goto(await playAddress(app, packed(h)));
    await page.click('[data-act="org"]');
    await page.waitForSelector('[data-act="ostart"]');
    assert.equal(await page.$('#orgIn'), null);
    assert.ok((await page.textContent('#screen')).includes('קוד המארגן לקובץ הטלפון: ' + orgCode));
    await page.close();
  });

  await t.test('nothing of a station not reached shows, on the intro, a team\'s first clue or the door', async () => {
    const ctx = await browser.newContext(PHONES[1]);
    const page = await ctx.newPage();
    await page.goto(address);
    await assertNoSecrets(page, hidden, 'intro');
    await page.tap('[data-team="0"]');
    await assertNoSecrets(page, hidden, 'first clue');
    await page.tap('#homeBtn');
    await page.tap('[data-act="org"]');
    await page.waitForSelector('#orgIn');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'orgIn', 'the field takes the focus');
    assert.equal(await page.$('[data-act="ostart"], .secret, #finishIn'), null, 'no organiser control behind the door');
    await assertNoSecrets(page, hidden, 'door');
    // A team's first station reached: its own place shows, the others do not.
    await page.tap('#homeBtn');
    await page.tap('[data-team="0"]');
    await page.fill('#code', f.codes.stations[f.route(0)[0]]);
    await page.tap('[data-act="code"]');
    const first = f.used[f.route(0)[0]];
    assert.ok((await exposed(page)).includes(first.place));
    await assertNoSecrets(page, hidden.filter((s) => s !== first.place && s !== f.codes.stations[f.route(0)[0]]), 'a station reached');
    await ctx.close();
  });

  await t.test('a wrong code says so; the fifth in a row holds the door for 30 seconds', async () => {
    const ctx = await browser.newContext(PHONES[0]);
    const page = await ctx.newPage();
    // The page's clock moves only when the test moves it. While it stands, no frame is
    // drawn, so buttons are pressed by the page's own click, not by a pointer.
    const press = (sel) => page.$eval(sel, (b) => b.click());
    await page.clock.install({ time: Date.UTC(2026, 11, 14, 16) });
    await page.goto(address);
    await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
    await press('[data-act="org"]');
    const wrong = orgCode === '1111' ? '2222' : '1111';
    for (let i = 1; i <= 4; i++) {
      await page.fill('#orgIn', wrong);
      await page.press('#orgIn', 'Enter');
      assert.equal(await page.textContent('#orgMsg'), WRONG, `try ${i}`);
      assert.equal(await page.$('[data-act="ostart"]'), null);
    }
    await page.fill('#orgIn', wrong);
    await press('[data-act="orgcode"]');
    assert.equal(await page.textContent('#orgMsg'), WAIT);
    assert.equal(await page.isDisabled('#orgIn'), true);
    assert.equal(await page.isDisabled('[data-act="orgcode"]'), true);
    await assertNoSecrets(page, hidden, 'the wait');
    // Going away and back does not shorten the wait.
    await press('#homeBtn');
    await press('[data-act="org"]');
    assert.equal(await page.isDisabled('#orgIn'), true);
    await page.clock.runFor(29000);
    assert.equal(await page.isDisabled('#orgIn'), true, 'still waiting after 29 seconds');
    await page.clock.runFor(1500);
    assert.equal(await page.isDisabled('#orgIn'), false, 'open again after 30 seconds');
    assert.equal(await page.textContent('#orgMsg'), '');
    // The count starts again: one more wrong code is only wrong.
    await page.fill('#orgIn', wrong);
    await page.press('#orgIn', 'Enter');
    assert.equal(await page.textContent('#orgMsg'), WRONG);
    // The right code opens the screen, with its table and finish-code entry.
    await page.fill('#orgIn', ` ${orgCode} `);
    await press('[data-act="orgcode"]');
    assert.ok(await page.$('[data-act="ostart"]'));
    assert.ok(await page.$('#finishIn'));
    await press('.secret summary');
    const opened = await exposed(page);
    for (const s of hidden.filter((x) => x !== orgCode)) assert.ok(opened.includes(s), `the opened screen shows "${s}"`);
    // It stays open on this page; a new page asks again.
    await press('#homeBtn');
    await press('[data-act="org"]');
    assert.ok(await page.$('[data-act="ostart"]'));
    await page.reload();
    await press('[data-act="org"]');
    assert.ok(await page.$('#orgIn'));
    await ctx.close();
  });

  for (const phone of PHONES) {
    await t.test(`the door at ${phone.name}: a look and no accessibility finding`, async () => {
      const ctx = await browser.newContext(phone);
      const page = await ctx.newPage();
      // The page's time of day stands still, so the wait below never ends; timers run.
      await page.clock.setFixedTime(Date.UTC(2026, 11, 14, 16));
      await page.goto(address);
      await page.tap('[data-act="org"]');
      await page.fill('#orgIn', '0000');
      await page.tap('[data-act="orgcode"]');
      await page.screenshot({ path: path.join(SHOTS, `door-${phone.name}.png`) });
      assert.deepEqual(await axeAll(page), []);
      for (let i = 0; i < 4; i++) await page.press('#orgIn', 'Enter');
      assert.equal(await page.textContent('#orgMsg'), WAIT);
      await page.screenshot({ path: path.join(SHOTS, `door-wait-${phone.name}.png`) });
      assert.deepEqual(await axeAll(page), []);
      const box = await page.$eval('[data-act="orgcode"]', (b) => b.getBoundingClientRect().toJSON());
      assert.ok(box.right <= phone.viewport.width && box.left >= 0, 'the button stands inside the screen');
      await ctx.close();
    });
  }
});
