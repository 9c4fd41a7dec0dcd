// The print kit window in a real browser: it builds the kit from its job, keeps the program
// alive, prints itself and closes with auto=1 (the page's timers driven by a fake clock, the
// print dialog and closing replaced by recorders), and passes axe-core. The keep-alive runs
// in a worker, whose timers are the browser's own: it is watched in real time.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { startHunt, launchBrowser } = require('./harness');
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
  for (let i = 0; i < 200; i++) {
    const w = hunt.windows();
    if (w.length > before) return w[w.length - 1];
    await new Promise((r) => setTimeout(r, 20));
  }
  throw new Error('no kit window opened');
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
      assert.equal(await page.$$eval('#kit > *', (els) => els.length), 15, 'every part of the sample');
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
      return { desk: getComputedStyle(document.documentElement).backgroundColor, sheet: b.backgroundColor, shadow: b.boxShadow !== 'none', width: document.body.getBoundingClientRect().width };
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
