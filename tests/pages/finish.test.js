// Finish codes and team marks as people meet them. A team plays the phone file (file://, a
// phone-sized touch screen, no network) to the treasure; its finish code, typed into the
// organiser screen of the program's own game window of the same hunt, puts the team's time
// on the board and in the ranking; a reload of the team's page shows the same code. Team
// marks: drawn in every place where colour tells teams apart, eight different shapes that
// still differ in greyscale, in the printed kit and in the Word kit. axe-core finds nothing
// on the new screens, and screenshots land in build/screens/ to be looked at.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { pathToFileURL } = require('node:url');
const { startHunt, launchBrowser } = require('./harness');
const { pagesWith, pagePaints, hexColour, near } = require('./pdf_read');
const { sample, packed, facts, playRoute, playAddress, openOrg } = require('./game_hunts');
const { load } = require('../js/load.js');

const { Core, Finish, KitDoc, Marks } = load();
const SHOTS = path.join(__dirname, '..', '..', 'build', 'screens');
const AXE = require.resolve('axe-core');
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const DESKTOP = { viewport: { width: 1280, height: 800 } };

// Every finding of axe-core, whatever its impact.
async function axeAll(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({ path: AXE });
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return result.violations.map((v) => `${v.impact} ${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// A hunt of eight teams in their default colours.
function eightTeams() {
  return { ...sample(), teams: Core.TEAM_NAMES.map((name, i) => ({ name, color: Core.TEAM_COLORS[i] })) };
}

// The drawn marks under `selector`, compared in the page itself: each mark is painted on a
// canvas at 48 px as it stands (its colour included) and turned to greyscale; gives the
// shape index of each and, for every two marks, the share of pixels whose grey differs by a
// quarter of the scale or more.
async function markDifferences(page, selector) {
  return page.evaluate(async (sel) => {
    const marks = Array.from(document.querySelectorAll(sel));
    const greys = [];
    for (const m of marks) {
      const svg = m.outerHTML.replace('<svg ', '<svg xmlns="http://www.w3.org/2000/svg" ').replace(/width="\d+" height="\d+"/, 'width="48" height="48"');
      const img = new Image();
      img.src = 'data:image/svg+xml,' + encodeURIComponent(svg);
      await img.decode();
      const c = document.createElement('canvas');
      c.width = c.height = 48;
      const g = c.getContext('2d');
      g.fillStyle = '#fff';
      g.fillRect(0, 0, 48, 48);
      g.drawImage(img, 0, 0, 48, 48);
      const px = g.getImageData(0, 0, 48, 48).data;
      const grey = [];
      for (let i = 0; i < px.length; i += 4) grey.push((0.2126 * px[i] + 0.7152 * px[i + 1] + 0.0722 * px[i + 2]) / 255);
      greys.push(grey);
    }
    const least = [];
    for (let a = 0; a < greys.length; a++) {
      for (let b = a + 1; b < greys.length; b++) {
        const n = greys[a].filter((v, i) => Math.abs(v - greys[b][i]) >= 0.25).length;
        least.push(n / greys[a].length);
      }
    }
    return { shapes: marks.map((m) => m.getAttribute('data-shape')), least: least.length ? Math.min(...least) : 1 };
  }, selector);
}

function assertEightMarks(found, where) {
  assert.deepEqual(found.shapes, ['0', '1', '2', '3', '4', '5', '6', '7'], where);
  assert.ok(found.least >= 0.03, `${where}: two marks differ in ${(found.least * 100).toFixed(1)}% of their pixels only`);
}

test('finish codes', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  // The phone's steps run from a file and ask the program nothing; on a busy machine they
  // can outlast the watchdog's 45 seconds, so the program is kept alive as a window would.
  const keep = setInterval(() => fetch(`${hunt.base}/alive`).catch(() => {}), 5000);
  t.after(async () => { clearInterval(keep); await browser.close(); hunt.stop(); });
  fs.mkdirSync(SHOTS, { recursive: true });

  const h = sample();
  const f = facts(h);
  const res = await hunt.api('/api/export', { name: 'חנוכה', data: packed(h) });
  const file = (await res.json()).path;
  const TEAM = 1;
  const TIME = 12 * 60 + 34;
  const expected = Finish.finishGroups(Finish.finishCode(f.d, TEAM, TIME));
  let shown = null;

  await t.test('a team on its phone reaches the treasure and sees its code, the same after a reload', async () => {
    const ctx = await browser.newContext(PHONE);
    const page = await ctx.newPage();
    const requests = [];
    ctx.on('request', (r) => requests.push(r.url()));
    await page.emulateMedia({ reducedMotion: 'reduce' });
    // The page's time of day moves only when the test moves it.
    const T0 = Date.UTC(2026, 11, 14, 16);
    await page.clock.setFixedTime(T0);
    await page.goto(pathToFileURL(file).href);
    await page.tap(`[data-team="${TEAM}"]`);
    await page.clock.setFixedTime(T0 + TIME * 1000);
    await playRoute(page, f, TEAM, (sel) => page.tap(sel));
    shown = await page.textContent('#finishCode');
    assert.match(shown, /^\d{4} \d{4}$/);
    assert.equal(shown, expected);
    assert.equal(await page.textContent('#screen .mytime b'), '12:34');
    await page.screenshot({ path: path.join(SHOTS, 'finish-phone-code.png'), fullPage: true });
    assert.deepEqual(await axeAll(page), []);
    // "שליחת הקוד" hands the code to the phone's own sharing, for a message to the organiser.
    await page.evaluate(() => { navigator.share = (o) => { window.shared = o.text; return Promise.resolve(); }; });
    await page.tap('[data-act="sharecode"]');
    assert.equal(await page.evaluate(() => window.shared), `קוד הסיום של ${f.d.teams[TEAM].name}: ${expected}`);

    await page.clock.setFixedTime(T0 + 3 * 3600 * 1000);
    await page.reload();
    await page.tap(`[data-team="${TEAM}"]`);
    assert.equal(await page.textContent('#finishCode'), expected, 'the same code after a reload, hours later');
    assert.deepEqual(requests.filter((u) => !u.startsWith('file:') && !u.startsWith('data:')), []);
    await ctx.close();
  });

  for (const size of [{ name: 'desktop', ...DESKTOP }, { name: 'phone', ...PHONE }]) {
    await t.test(`the organiser's window takes the code on a ${size.name}: board, ranking, undo`, async () => {
      const ctx = await browser.newContext(size);
      const page = await ctx.newPage();
      await page.emulateMedia({ reducedMotion: 'reduce' });
      const T1 = Date.UTC(2026, 11, 14, 15);
      await page.clock.setFixedTime(T1);
      await page.goto(await playAddress(hunt, packed(h)));
      await page.click('[data-act="org"]');
      await page.click('[data-act="ostart"]');
      const board = () => page.$$eval('.board-row', (rows) => rows.map((r) => r.textContent.replace(/\s+/g, ' ').trim()));
      // A team marked by hand at 10:00 on the organiser's clock; the code comes at 13:00.
      await page.clock.setFixedTime(T1 + 600 * 1000);
      await page.click('[data-fin="0"]');
      await page.clock.setFixedTime(T1 + 780 * 1000);
      const before = await board();
      const digits = shown.replace(' ', '');
      const other = Finish.finishCode(Core.normalize({ ...h, seed: 1 }), TEAM, TIME);
      const wrongDigit = digits.slice(0, 3) + ((Number(digits[3]) + 1) % 10) + digits.slice(4);
      const swapped = digits[1] + digits[0] + digits.slice(2);
      const refused = [
        ['1234', 'קוד סיום הוא 8 ספרות. בדקו שהקלדתם את כולו.'],
        [wrongDigit, 'הקוד הזה לא נכון: אולי ספרה אחת שגויה, שתי ספרות התחלפו, או שהוא ממשחק אחר. בדקו אותו שוב עם הקבוצה.'],
        [other, 'הקוד הזה לא נכון: אולי ספרה אחת שגויה, שתי ספרות התחלפו, או שהוא ממשחק אחר. בדקו אותו שוב עם הקבוצה.'],
      ];
      if (swapped !== digits) refused.push([swapped, refused[1][1]]);
      for (const [typed, message] of refused) {
        await page.fill('#finishIn', typed);
        await page.press('#finishIn', 'Enter');
        assert.equal(await page.textContent('#finMsg'), message, typed);
        assert.deepEqual(await board(), before, `${typed}: nothing recorded`);
      }

      await page.fill('#finishIn', shown);
      await page.screenshot({ path: path.join(SHOTS, `finish-organiser-typed-${size.name}.png`), fullPage: true });
      await page.click('[data-act="finishcode"]');
      const name = f.d.teams[TEAM].name;
      assert.equal(await page.textContent('#finMsg'), `נרשם: ${name} · 12:34`);
      const row = (await board())[TEAM];
      assert.ok(row.includes('🏆 12:34') && row.includes('מקוד סיום'), row);
      // The team marked at 10:00 ranks before the code's 12:34.
      assert.equal(await page.textContent('.rank'), `🥇 1. ${f.d.teams[0].name} · 2. ${name}`);
      assert.ok(!(await board())[0].includes('מקוד סיום'));
      await page.screenshot({ path: path.join(SHOTS, `finish-organiser-board-${size.name}.png`), fullPage: true });
      assert.deepEqual(await axeAll(page), []);

      // Reloaded, the board still knows which finish came from a code; "ביטול" undoes it.
      await page.reload();
      await page.click('[data-act="org"]');
      assert.ok((await board())[TEAM].includes('מקוד סיום'));
      await page.click(`[data-unfin="${TEAM}"]`);
      assert.equal(await page.textContent('.rank'), `🥇 1. ${f.d.teams[0].name}`);
      assert.ok(!(await board())[TEAM].includes('12:34'));
      await ctx.close();
    });
  }

  await t.test('a phone whose clock was set back during the game shows no code, and says why', async () => {
    const ctx = await browser.newContext(PHONE);
    const page = await ctx.newPage();
    await page.emulateMedia({ reducedMotion: 'reduce' });
    const T0 = Date.UTC(2026, 11, 14, 16);
    await page.clock.setFixedTime(T0);
    await page.goto(pathToFileURL(file).href);
    await page.tap('[data-team="2"]');
    await page.clock.setFixedTime(T0 - 3600 * 1000);
    await playRoute(page, f, 2, (sel) => page.tap(sel));
    assert.equal(await page.$('#finishCode'), null);
    assert.equal(await page.$('#screen .mytime'), null, 'no time of 0:00 either');
    assert.equal(await page.textContent('#clockBack'),
      'השעון של הטלפון הוזז אחורה במהלך המשחק, ולכן אי אפשר לדעת את הזמן שלכם ולתת קוד סיום. ספרו למארגן מתי מצאתם את המטמון.');
    await page.screenshot({ path: path.join(SHOTS, 'finish-phone-clock-back.png'), fullPage: true });
    assert.deepEqual(await axeAll(page), []);
    await ctx.close();
  });

  await t.test('the board refuses a time past its clock and asks before a short time or a replacement', async () => {
    const ctx = await browser.newContext(DESKTOP);
    const page = await ctx.newPage();
    await page.emulateMedia({ reducedMotion: 'reduce' });
    const T1 = Date.UTC(2026, 11, 14, 15);
    await page.clock.setFixedTime(T1);
    // Help costs nothing in this hunt, so the board allows no minutes of help past its clock.
    await page.goto(await playAddress(hunt, packed({ ...h, hintMin: 0, skipMin: 0 })));
    await page.click('[data-act="org"]');
    await page.click('[data-act="ostart"]');
    const name = f.d.teams[TEAM].name;
    const time = () => page.textContent(`.board-row:nth-child(${TEAM + 1})`).then((x) => x.replace(/\s+/g, ' '));
    const type = async (secs) => {
      await page.fill('#finishIn', Finish.finishGroups(Finish.finishCode(f.d, TEAM, secs)));
      await page.press('#finishIn', 'Enter');
    };
    // 12:34 when the clock has run 7:00: more than five minutes past it.
    await page.clock.setFixedTime(T1 + 420 * 1000);
    await type(TIME);
    assert.equal(await page.textContent('#finMsg'),
      'לפי הקוד, הקבוצה שיחקה במשך 12:34, אבל מאז שהשעון כאן התחיל עברו רק 7:00. הקוד לא נרשם. בדקו אותו שוב עם הקבוצה.');
    assert.ok(!(await time()).includes('🏆'));
    // A time of 0:00, as a phone set back would give: asked about, and "ביטול" records nothing.
    await page.clock.setFixedTime(T1 + 780 * 1000);
    await type(0);
    assert.equal(await page.textContent('#askTitle'), 'לרשום זמן קצר כל כך?');
    const n = f.route(TEAM).length;
    assert.equal(await page.textContent('#askText'),
      `לפי הקוד של ${name}, הקבוצה עברה ${n} תחנות ב-0:00 בלבד, פחות מ-10 שניות לתחנה. ייתכן שהשעון בטלפון שלה הוזז.`);
    await page.screenshot({ path: path.join(SHOTS, 'finish-organiser-short-time.png'), fullPage: true });
    assert.deepEqual(await axeAll(page), []);
    await page.click('#askDlg .foot [data-close]');
    assert.ok(!(await time()).includes('🏆'));
    // 12:34 is taken; a second code for the team asks first, naming both times.
    await type(TIME);
    assert.ok((await time()).includes('🏆 12:34'));
    await type(TIME + 16);
    assert.equal(await page.textContent('#askTitle'), `להחליף את הזמן של ${name}?`);
    assert.equal(await page.textContent('#askText'), 'כבר רשום לקבוצה הזאת זמן של 12:34. הקוד החדש ירשום במקומו 12:50.');
    await page.click('#askYes');
    assert.ok((await time()).includes('🏆 12:50'));
    assert.equal(await page.textContent('#finMsg'), `נרשם: ${name} · 12:50`);
    await ctx.close();
  });

  await t.test('a stopped clock still takes a code; old records without code times still load', async () => {
    const ctx = await browser.newContext(PHONE);
    const page = await ctx.newPage();
    await page.goto(pathToFileURL(file).href);
    // A record as earlier versions wrote it: a clock and one finish mark, no code times.
    await page.evaluate((prefix) => localStorage.setItem(prefix + 'org', JSON.stringify({ start: 1000, fin: { 0: 62400 } })),
      `tovrel-hunt:${h.seed}:${f.used.length}:`);
    await openOrg(page, h, (sel) => page.tap(sel));
    assert.equal(await page.textContent('.board-row .board-time'), '🏆 1:01');
    await page.evaluate((prefix) => localStorage.removeItem(prefix + 'org'), `tovrel-hunt:${h.seed}:${f.used.length}:`);
    await page.tap('#homeBtn');
    await page.tap('[data-act="org"]');
    await page.fill('#finishIn', shown);
    await page.tap('[data-act="finishcode"]');
    assert.ok((await page.textContent('.board')).includes('🏆 12:34'));
    await ctx.close();
  });
});

test('team marks', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });
  fs.mkdirSync(SHOTS, { recursive: true });
  const h = eightTeams();

  await t.test('game: team buttons, the team screen and its header, the organiser board', async () => {
    const address = await playAddress(hunt, packed(h));
    for (const size of [{ name: 'phone', ...PHONE }, { name: 'desktop', ...DESKTOP }]) {
      const ctx = await browser.newContext(size);
      const page = await ctx.newPage();
      await page.emulateMedia({ reducedMotion: 'reduce' });
      await page.goto(address);
      assertEightMarks(await markDifferences(page, '[data-team] svg.tmark'), 'team buttons');
      await page.screenshot({ path: path.join(SHOTS, `marks-team-buttons-${size.name}.png`), fullPage: true });
      if (size.name === 'phone') assert.deepEqual(await axeAll(page), []);
      for (let i = 0; i < 8; i++) {
        await page.click(`[data-team="${i}"]`);
        assert.equal(await page.getAttribute('.team-title svg.tmark', 'data-shape'), String(i));
        assert.equal(await page.getAttribute('.game-top .hdr-mark svg.tmark', 'data-shape'), String(i));
        await page.click('#homeBtn');
      }
      assert.equal(await page.isVisible('.game-top .hdr-mark'), false, 'no team, no mark in the header');
      await page.click('[data-act="org"]');
      assertEightMarks(await markDifferences(page, '.board-row svg.tmark'), 'organiser board');
      await ctx.close();
    }
  });

  await t.test('editor: team rows and the preview\'s team buttons', async () => {
    await hunt.api('/api/accept', {}); // no first-run terms over the page
    const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
    await page.goto(hunt.base + '/');
    await page.waitForSelector('[data-tname="0"]');
    while (await page.isEnabled('#addTeam')) await page.click('#addTeam');
    assertEightMarks(await markDifferences(page, '#teams svg.tmark'), 'team rows');
    assertEightMarks(await markDifferences(page, '#prevTeams svg.tmark'), 'preview buttons');
    // A new colour repaints the row's mark without rebuilding the row.
    await page.$eval('[data-tcolor="2"]', (el) => { el.value = '#123456'; el.dispatchEvent(new Event('input', { bubbles: true })); });
    assert.equal(await page.getAttribute('#teams .team:nth-child(3) svg.tmark g:last-child', 'fill'), '#123456');
    await page.screenshot({ path: path.join(SHOTS, 'marks-editor-teams.png') });
    await page.close();
  });

  await t.test('print kit: guide, card bands, sheets and certificates, on screen and in its PDF', async () => {
    const before = hunt.windows().length;
    await hunt.api('/api/print', { data: Core.normalize(h), parts: [] });
    let address;
    for (let i = 0; i < 200 && !address; i++) {
      if (hunt.windows().length > before) address = hunt.windows().at(-1).replace('auto=1&', '');
      else await new Promise((r) => setTimeout(r, 20));
    }
    const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
    await page.goto(address);
    await page.emulateMedia({ media: 'print' });
    const places = {
      guide: '.sec:not(.sheet) .tb svg.tmark',
      cards: '.cards .card:first-child .top svg.tmark',
      sheets: '.sheet .team svg.tmark',
      certificates: '.big .tn svg.tmark',
    };
    for (const [where, sel] of Object.entries(places)) {
      const sizes = await page.$$eval(sel, (els) => els.map((e) => e.getBoundingClientRect().width));
      assert.ok(sizes.length >= 1 && sizes.every((w) => w >= 10), `${where}: ${sizes}`);
    }
    assertEightMarks(await markDifferences(page, '.sheet .team svg.tmark'), 'team sheets');
    assertEightMarks(await markDifferences(page, '.big .tn svg.tmark'), 'certificates');
    const cardTeams = await page.$$eval('.card:first-child .top svg.tmark', (els) => els.map((e) => e.getAttribute('data-shape')));
    assert.deepEqual([...new Set(cardTeams)], ['0', '1', '2', '3', '4', '5', '6', '7']);
    const pdf = path.join(hunt.dir, 'kit.pdf');
    await page.pdf({ path: pdf, format: 'A4', printBackground: true, preferCSSPageSize: true });
    // In the PDF every certificate (found by its title) carries its team's mark as a
    // drawing: a path outlined the way marks are, and a fill in the team's colour.
    const certificates = pagesWith(pdf, 'תעודת הוקרה');
    assert.equal(certificates.length, Core.TEAM_COLORS.length, `certificate pages: ${certificates}`);
    Core.TEAM_COLORS.forEach((c, i) => {
      const n = certificates[i];
      const paints = pagePaints(pdf, n);
      assert.ok(paints.some((p) => p.fill && near(hexColour(p.fill), c.toLowerCase())), `page ${n}: a fill in ${c}`);
      assert.ok(paints.some((p) => Math.abs(Number(p['stroke-width']) - 1.6) < 0.01 && p['stroke-linejoin'] === 'round'),
        `page ${n}: a mark's outline`);
    });
    await (await page.$('.cards')).screenshot({ path: path.join(SHOTS, 'marks-kit-cards.png') });
    await (await page.$$('.big'))[2].screenshot({ path: path.join(SHOTS, 'marks-kit-certificate.png') });
    await page.emulateMedia({ media: 'screen' });
    for (const [name, width] of [['phone', 390], ['desktop', 1280]]) {
      await page.setViewportSize({ width, height: 844 });
      await page.$eval('.cards', (el) => el.scrollIntoView());
      await page.screenshot({ path: path.join(SHOTS, `marks-kit-cards-${name}.png`) });
    }
    await page.close();
  });

  await t.test('Word kit: each team\'s name follows its symbol, in the team\'s colour, and a word processor shows it', async () => {
    const doc = KitDoc.kitDoc(Core.normalize(h), ['clues', 'treasure']);
    const res = await hunt.api('/api/docx', { name: 'סימנים', doc });
    assert.equal(res.status, 200);
    const file = (await res.json()).path;
    const xml = execFileSync('unzip', ['-p', file, 'word/document.xml']).toString();
    Core.TEAM_NAMES.forEach((name, i) => {
      const color = Core.TEAM_COLORS[i].slice(1);
      const sym = Marks.teamSymbol(i);
      assert.ok(new RegExp(`<w:color w:val="${color}"/>[^]*?<w:t xml:space="preserve">${sym} ${name}</w:t>`).test(xml), name);
    });
    const out = path.join(hunt.dir, 'lo');
    execFileSync('soffice', ['--headless', `-env:UserInstallation=file://${hunt.dir}/lo-profile`, '--convert-to', 'pdf', '--outdir', out, file],
      { stdio: 'ignore', timeout: 120000 });
    const text = execFileSync('pdftotext', [path.join(out, path.basename(file).replace(/\.docx$/, '.pdf')), '-']).toString();
    for (let i = 0; i < 8; i++) assert.ok(text.includes(Marks.teamSymbol(i)), `symbol ${Marks.teamSymbol(i)} in the rendered Word kit`);
    execFileSync('pdftoppm', ['-png', '-r', '60', '-f', '1', '-l', '1', path.join(out, path.basename(file).replace(/\.docx$/, '.pdf')),
      path.join(SHOTS, 'marks-word-cards')]);
  });
});
