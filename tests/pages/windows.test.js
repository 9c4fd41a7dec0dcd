// The game and print kit windows of a job, in a real browser: the job's data reaches the
// page's script unchanged whatever it holds, and the page never carries the API token.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startHunt, launchBrowser, waitFor } = require('./harness');

function waitForWindow(hunt, marker) {
  return waitFor(() => hunt.windows().find((a) => a.includes(marker)), 'a window at ' + marker);
}

test('job windows', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });
  const tricky = {
    title: '</script><script>window.broken = 1</script> __TOKEN__ __TITLE__',
    lines: 'a\u2028b\u2029c',
    hebrew: 'שָׁלוֹם 😀 & <b>',
  };

  await t.test('the game page reads its data as it was posted', async () => {
    const res = await hunt.api('/api/play', { data: tricky });
    assert.equal(res.status, 200);
    const address = await waitForWindow(hunt, '/play?job=');
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(address);
    const got = await page.evaluate(() => ({ data: DATA, broken: window.broken, html: document.documentElement.outerHTML }));
    assert.deepEqual(got.data, tricky);
    assert.equal(got.broken, undefined);
    assert.ok(!got.html.includes(hunt.token), 'no API token in a job window');
    assert.deepEqual(errors, []);
    await page.close();
  });

  await t.test('the kit page gets its data and parts in order', async () => {
    const res = await hunt.api('/api/print', { data: tricky, parts: ['signs', 'clues'] });
    assert.equal(res.status, 200);
    const address = await waitForWindow(hunt, '/kit?auto=1&job=');
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(address.replace('auto=1&', ''));
    const got = await page.evaluate(() => ({
      title: document.title, broken: window.broken, html: document.documentElement.outerHTML,
      blocks: [...document.getElementById('kit').children].map((e) => e.className),
    }));
    assert.equal(got.title, tricky.title + ' · ערכה להדפסה');
    assert.equal(got.broken, undefined);
    assert.ok(!got.html.includes(hunt.token), 'no API token in a job window');
    assert.deepEqual(got.blocks, ['signs', 'cards', 'cards']);
    assert.deepEqual(errors, []);
    await page.close();
  });

  await t.test('an unknown job shows the Hebrew message', async () => {
    const page = await browser.newPage();
    const res = await page.goto(`${hunt.base}/play?job=00000000000000000000`);
    assert.equal(res.status(), 404);
    assert.equal((await page.textContent('body')).trim(), 'החלון הזה כבר לא פעיל. אפשר לפתוח אותו שוב מהתוכנה.');
    await page.close();
  });
});
