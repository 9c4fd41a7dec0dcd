// The editor page in a real browser: it loads whole, with its scripts running and its
// pictures decoding, and it is refused under any other host name.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startHunt, launchBrowser } = require('./harness');

test('editor page', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });

  await t.test('loads with its conventions, scripts and pictures', async () => {
    await hunt.api('/api/accept', {}); // no first-run terms over the page
    const res = await page.goto(hunt.base + '/');
    assert.equal(res.status(), 200);
    const info = await page.evaluate(() => ({
      lang: document.documentElement.lang,
      dir: document.documentElement.dir,
      translate: document.documentElement.getAttribute('translate'),
      app: document.documentElement.dataset.app,
      version: document.documentElement.dataset.version,
      title: document.title,
      // The token as a second copy of the program reads it out of the page.
      token: /var TOKEN = "[0-9a-f]{48}";/.test(document.documentElement.innerHTML),
      core: typeof Core === 'object' && typeof Core.normalize === 'function' && typeof Common.art === 'function',
      logos: Array.from(document.querySelectorAll('img')).map((i) => i.complete && i.naturalWidth),
      hiddenDialogs: ['about', 'askDlg', 'toast', 'busy'].map((id) => getComputedStyle(document.getElementById(id)).display),
    }));
    assert.deepEqual(info.lang + info.dir + info.translate, 'hertlno');
    assert.equal(info.app, 'TovrelHunt');
    assert.equal(info.version, '1.0.0');
    assert.equal(info.title, 'dod ev ivadid | טוברל');
    assert.ok(info.token);
    assert.ok(info.core);
    assert.ok(info.logos.length >= 3);
    for (const w of info.logos) assert.ok(w === 192, 'every picture decodes at 192 px');
    assert.deepEqual(info.hiddenDialogs, ['none', 'none', 'none', 'none']);
    assert.deepEqual(errors, []);
  });

  await t.test('a design picture drawn by the page scripts is a valid SVG', async () => {
    const ok = await page.evaluate(() => {
      const box = document.createElement('div');
      box.innerHTML = Common.art('chanukah', 40);
      document.body.appendChild(box);
      const svg = box.querySelector('svg');
      return !!svg && svg.getBoundingClientRect().width === 40;
    });
    assert.ok(ok);
  });

  await t.test('another host name gets nothing', async () => {
    const res = await page.goto(`http://localhost:${hunt.port}/`);
    assert.equal(res.status(), 403);
  });
});
