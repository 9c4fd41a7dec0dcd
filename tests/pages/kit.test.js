// The print kit window in a real browser: it builds the kit from its job, keeps the program
// alive, prints itself and closes with auto=1 (the page's timers driven by a fake clock, the
// print dialog and closing replaced by recorders), and passes axe-core. The keep-alive runs
// in a worker, whose timers are the browser's own: it is watched in real time. Hunts at the
// edges of what the editor accepts print every text whole: laid out as on paper, read back
// from the browser's PDF, and as the Word kit rendered by LibreOffice.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startHunt, launchBrowser, waitFor } = require('./harness');
const { EDGE_HUNTS } = require('./kit_hunts');
const SAMPLE = require('../fixtures/sample_hunt.json');

// A page whose print() and close() only count their calls, with its clock under the test's control.
async function kitPage(browser) {
  const page = await browser.newPage();
  await page.addInitScript(() => {
    window.calls = { print: 0, close: 0 };
    window.print = () => { window.calls.print++; };
    window.close = () => { window.calls.close++; };
  });
  // The page's timers run only when the test moves the clock on.
  await page.clock.install({ time: 0 });
  await page.clock.pauseAt(1000);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  const alive = [];
  page.context().on('request', (r) => { if (new URL(r.url()).pathname === '/alive') alive.push(Date.now()); });
  return { page, errors, alive };
}

async function printAddress(hunt, body) {
  const before = hunt.windows().length;
  const res = await hunt.api('/api/print', body);
  assert.equal(res.status, 200);
  return waitFor(() => hunt.windows()[before], 'a kit window');
}

test('kit window', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });

  await t.test('builds the kit of its job and prints itself with auto=1', async () => {
    const address = await printAddress(hunt, { data: SAMPLE, parts: ['treasure', 'signs'] });
    assert.match(address, /\/kit\?auto=1&job=[0-9a-f]{20}$/);
    const { page, errors, alive } = await kitPage(browser);
    await page.goto(address);
    assert.equal(await page.title(), 'dod ev ivadid של חנוכה · ערכה להדפסה');
    assert.match(await page.textContent('#kitcss'), /@page \{ size: A4;/);
    const blocks = await page.$$eval('#kit > *', (els) => els.map((e) => e.className));
    assert.deepEqual(blocks, ['signs', 'signs', 'signs', 'signs', 'big', 'big', 'big', 'big']);

    await page.clock.runFor(499);
    assert.deepEqual(await page.evaluate(() => window.calls), { print: 0, close: 0 });
    await page.clock.runFor(1);
    assert.deepEqual(await page.evaluate(() => window.calls), { print: 1, close: 0 });
    await page.evaluate(() => dispatchEvent(new Event('afterprint')));
    await page.clock.runFor(199);
    assert.equal(await page.evaluate(() => window.calls.close), 0);
    await page.clock.runFor(1);
    assert.deepEqual(await page.evaluate(() => window.calls), { print: 1, close: 1 });

    // The page's own clock has run 700 ms past the start and no keep-alive went: the asking
    // is not the page's timer but the worker's.
    assert.equal(alive.length, 0);
    assert.equal(page.workers().length, 1, 'the keep-alive worker runs');
    const first = page.context().waitForEvent('request', { predicate: (r) => r.url().endsWith('/alive'), timeout: 9000 });
    await first;
    assert.equal(alive.length, 1, 'one keep-alive after 5 s');
    assert.deepEqual(errors, []);
    await page.close();
  });

  await t.test('without auto=1 it neither prints nor closes', async () => {
    const address = await printAddress(hunt, { data: SAMPLE, parts: null });
    for (const url of [address.replace('auto=1&', ''), address.replace('auto=1', 'auto=10'), address.replace('auto=1', 'xauto=1')]) {
      const { page, errors } = await kitPage(browser);
      await page.goto(url);
      await page.clock.runFor(3000);
      assert.deepEqual(await page.evaluate(() => window.calls), { print: 0, close: 0 }, url);
      assert.equal(await page.$$eval('#kit > *', (els) => els.length), 16, 'every part of the sample, a page of help cards among them');
      assert.deepEqual(errors, []);
      await page.close();
    }
  });

  await t.test('data that cannot be unpacked leaves the page empty', async () => {
    const address = await printAddress(hunt, { data: { packed: '%%%', n: 3 }, parts: [] });
    const { page, errors } = await kitPage(browser);
    await page.goto(address.replace('auto=1&', ''));
    assert.equal(await page.title(), 'ערכת dod ev ivadid');
    assert.equal(await page.$$eval('#kit > *', (els) => els.length), 0);
    assert.equal(errors.length, 1);
    await page.close();
  });

  await t.test('a packed hunt is unpacked, and markup in it stays text', async () => {
    const data = { ...SAMPLE, title: '<img src=x onerror="window.hit=1">', teams: [{ name: '<b>x</b>&' }] };
    const packed = await (async () => {
      const p = await browser.newPage();
      await p.goto(hunt.base + '/');
      const r = await p.evaluate((d) => Core.pack(d), data);
      await p.close();
      return r;
    })();
    const address = await printAddress(hunt, { data: packed, parts: ['treasure'] });
    const { page } = await kitPage(browser);
    await page.goto(address.replace('auto=1&', ''));
    assert.equal(await page.title(), data.title + ' · ערכה להדפסה');
    assert.equal(await page.evaluate(() => window.hit), undefined);
    assert.equal(await page.textContent('.tn'), '<b>x</b>&');
    await page.close();
  });

  await t.test('passes axe-core, on screen as sheets on a grey desk', async () => {
    const address = await printAddress(hunt, { data: { ...SAMPLE, mode: 'paper' }, parts: null });
    const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
    await page.goto(address.replace('auto=1&', ''));
    const look = await page.evaluate(() => {
      const b = getComputedStyle(document.body);
      return {
        desk: getComputedStyle(document.documentElement).backgroundColor,
        sheet: b.backgroundColor,
        shadow: b.boxShadow !== 'none',
        width: document.body.getBoundingClientRect().width,
      };
    });
    assert.deepEqual({ ...look, width: Math.round(look.width) }, { desk: 'rgb(143, 151, 171)', sheet: 'rgb(255, 255, 255)', shadow: true, width: 794 });
    await page.addScriptTag({ path: path.join(path.dirname(require.resolve('axe-core')), 'axe.min.js') });
    const result = await page.evaluate(() => axe.run(document, { rules: {
      // The organiser's notes, cutting marks and box numbers are printed in light grey on
      // purpose, as the paper design asks; they are hints on paper, not screen text.
      'color-contrast': { enabled: false },
    } }));
    assert.deepEqual(result.violations.map((v) => `${v.id}: ${v.nodes.length}`), []);
    if (process.env.KIT_SHOTS) await page.screenshot({ path: path.join(process.env.KIT_SHOTS, 'kit-screen.png'), fullPage: false });
    await page.close();
  });
});

// The kit page of a hunt laid out as on paper: print media, as wide as an A4 page's content.
async function paperPage(browser, hunt, data) {
  const address = await printAddress(hunt, { data, parts: null });
  const page = await browser.newPage({ viewport: { width: 703, height: 1000 } });
  await page.emulateMedia({ media: 'print' });
  await page.goto(address.replace('auto=1&', ''));
  return page;
}

// What does not print whole: every text node's rects must lie inside every ancestor that
// clips and inside its card, sign, panel, sheet or table cell (or else the page's width);
// its type at least 8 pt; every page element
// and box at most a page's 270 mm, and a sheet's content inside its page.
function notWhole() {
  const px = 96 / 25.4;
  const out = [];
  const kit = document.getElementById('kit');
  const walker = document.createTreeWalker(kit, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    if (!n.data.trim()) continue;
    const el = n.parentElement;
    const what = n.data.trim().slice(0, 24);
    if (parseFloat(getComputedStyle(el).fontSize) < 8 * 96 / 72 - 0.01) out.push('under 8 pt: ' + what);
    const box = el.closest('.card, .sign, .big, .sheet, td, th, #kit');
    const range = document.createRange();
    range.selectNodeContents(n);
    for (const r of range.getClientRects()) {
      if (!r.width) continue;
      for (let a = el; a && a !== document.documentElement; a = a.parentElement) {
        const cs = getComputedStyle(a);
        if (a !== box && cs.overflowX === 'visible' && cs.overflowY === 'visible') continue;
        const b = a.getBoundingClientRect();
        if (r.left < b.left - 0.5 || r.right > b.right + 0.5 || r.top < b.top - 0.5 || r.bottom > b.bottom + 0.5) {
          out.push(`outside ${a.className || a.tagName}: ${what}`);
          break;
        }
      }
    }
  }
  // A place's picture stays inside its card or table cell.
  for (const img of kit.querySelectorAll('img')) {
    const r = img.getBoundingClientRect();
    const b = img.closest('.card, td').getBoundingClientRect();
    if (r.left < b.left - 0.5 || r.right > b.right + 0.5 || r.top < b.top - 0.5 || r.bottom > b.bottom + 0.5) {
      out.push(`picture outside ${img.closest('.card, td').className || 'td'}`);
    }
  }
  for (const e of kit.querySelectorAll('#kit > .signs, #kit > .cards, #kit > .big, #kit > .sheet, .card, .sign')) {
    const h = e.getBoundingClientRect().height / px;
    if (h > 270.1) out.push(`${e.className} ${h.toFixed(1)} mm tall`);
  }
  for (const e of kit.querySelectorAll('.sheet')) {
    if (e.scrollHeight > e.clientHeight + 1) out.push('sheet content past its page');
  }
  return [...new Set(out)];
}

// The text of each page of a PDF, from poppler's pdftotext.
function pdfPages(file) {
  return execFileSync('pdftotext', [file, '-'], { encoding: 'utf8' }).split('\f').slice(0, -1);
}

// A page's text without the credit line and the marks pdftotext adds around right-to-left runs.
function bodyText(page) {
  return page.replace(/[\u202a-\u202e]/g, '').split('\n').filter((l) => !l.includes('dod ev ivadid · טוברל') &&
    !/^נבנה בתוכנה/.test(l.trim())).join(' ').replace(/\s+/g, ' ').trim();
}

test('hunts at the edges print whole', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'hunt-kit-'));
  t.after(async () => { await browser.close(); hunt.stop(); fs.rmSync(tmp, { recursive: true, force: true }); });

  await t.test('every text inside its box and every box on one page, type 8 pt or more', async () => {
    for (const [name, data] of EDGE_HUNTS) {
      const page = await paperPage(browser, hunt, data);
      assert.deepEqual(await page.evaluate(notWhole), [], name);
      const cards = await page.$$eval('.cards', (els) => els.map((e) => e.querySelectorAll('.card').length));
      if (name === 'sample') assert.deepEqual(cards, [7, 7, 7, 7], 'eight cards to a page at ordinary lengths, help cards too');
      await page.close();
    }
  });

  await t.test('the largest kits as PDF: each page element on its own pages, no page of only the credit', async () => {
    for (const name of ['all together, phone', 'largest hunt', 'sample']) {
      const page = await paperPage(browser, hunt, EDGE_HUNTS.find((h) => h[0] === name)[1]);
      const elements = await page.$$eval('#kit > *', (els) => els.map((e) => e.className.split(' ')[0]));
      const file = path.join(tmp, 'kit.pdf');
      fs.writeFileSync(file, await page.pdf({ preferCSSPageSize: true, printBackground: true }));
      await page.close();
      const pages = pdfPages(file);
      pages.forEach((p, i) => {
        assert.ok(p.includes('dod ev ivadid'), `${name}: the credit line on page ${i + 1}`);
        assert.notEqual(bodyText(p), '', `${name}: page ${i + 1} holds more than the credit line`);
      });
      // The guide may take several pages; every other page element takes exactly one.
      const guidePages = pages.findIndex((p) => p.includes('מצאתם תחנה!'));
      assert.ok(guidePages >= 1);
      assert.equal(pages.length, guidePages + elements.length - 1, `${name}: one page per sign page, card page, sheet and panel`);
      if (process.env.KIT_SHOTS) execFileSync('pdftoppm', ['-png', '-r', '50', file, path.join(process.env.KIT_SHOTS, name.replace(/\W+/g, '-'))]);
    }
  });

  await t.test('the Word kits, rendered by LibreOffice: every text of the hunt, no blank page, emoji drawn', async () => {
    const page = await paperPage(browser, hunt, SAMPLE);
    const files = [];
    for (const [i, [, data]] of EDGE_HUNTS.entries()) {
      const doc = await page.evaluate((d) => KitDoc.kitDoc(d, null), data);
      const res = await hunt.api('/api/docx', { name: 'kit' + i, doc });
      assert.equal(res.status, 200);
      const file = path.join(tmp, `kit${i}.docx`);
      fs.copyFileSync((await res.json()).path, file);
      files.push({ file, doc });
    }
    await page.close();
    // A profile of its own; LibreOffice ends with status 81 on the run that makes it.
    const soffice = (to) => {
      const args = ['--headless', `-env:UserInstallation=file://${tmp}/lo`, '--convert-to', to, '--outdir', tmp, ...files.map((f) => f.file)];
      try { execFileSync('soffice', args, { stdio: 'ignore' }); } catch (e) {
        if (e.status !== 81) throw e;
        execFileSync('soffice', args, { stdio: 'ignore' });
      }
    };
    soffice('pdf');
    soffice('txt:Text (encoded):UTF8');
    const flat = (s) => String(s).replace(/\s+/g, ' ').trim();
    for (const [i, [name, data]] of EDGE_HUNTS.entries()) {
      const text = flat(fs.readFileSync(path.join(tmp, `kit${i}.txt`), 'utf8'));
      const d = { ...data, stations: data.stations.filter((s) => (s.place + s.clue).trim()) };
      const texts = [d.title, ...d.teams.map((x) => x.name), d.treasure.place, d.treasure.clue, d.treasure.msg,
        d.treasure.hint, ...d.stations.flatMap((s) => [s.place, s.clue, s.task, s.hint,
          ...(s.choices && s.choices.length ? s.choices : [s.answer])])].filter((x) => x && x.trim());
      for (const x of texts) assert.ok(text.includes(flat(x)), `${name}: ${x.slice(0, 30)}`);
      const pages = pdfPages(path.join(tmp, `kit${i}.pdf`));
      // At least a page per page break; more only where a guide or a card table runs on.
      const starts = files[i].doc.blocks.filter((b) => b.t === 'break').length + 1;
      assert.ok(pages.length >= starts, `${name}: ${pages.length} pages for ${starts} page starts`);
      pages.forEach((p, k) => assert.notEqual(bodyText(p), '', `${name}: page ${k + 1} is blank`));
      if (name === 'sample') assert.equal(pages.length, 19);
    }
    // The sample's trophies and compasses are drawn in an emoji font, not as empty boxes of Arial.
    assert.match(execFileSync('pdffonts', [path.join(tmp, 'kit0.pdf')], { encoding: 'utf8' }), /Emoji/);
  });
});
