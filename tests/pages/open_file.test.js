// A hunt file given to the program by path (a double-click on it): the editor window that
// the program opens holds the file's hunt, with the message and the way back of a file the
// person chose, and the draft follows it; a reload keeps what the person made of it.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startHunt, launchBrowser, waitFor } = require('./harness');
const h = require('./editor-helpers');

const OPENED = 'הקובץ נפתח. כדי שיופיע ב"החיפושים שלי", לחצו על "שמירה".';

test('a hunt file given by path opens in the editor window, with the way back to the draft', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hunt-file-'));
  const file = path.join(dir, 'ציד בגן.hunt');
  const fromFile = h.readyHunt(4, { title: 'מהקובץ 🧭', stations: [{ place: 'מטבח', clue: 'רמז' }, {}, { place: 'גן', clue: 'עוד' }] });
  fs.writeFileSync(file, JSON.stringify(fromFile));
  // The draft of an earlier run, which the file must not overwrite without a way back.
  const hunt = await startHunt({ args: [file] });
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); fs.rmSync(dir, { recursive: true, force: true }); });
  await hunt.api('/api/accept', {});
  await hunt.api('/api/draft', { id: 'aaaaaaaaaaaaaaaaaaaa', data: h.readyHunt(2, { title: 'הטיוטה' }) });

  const address = await waitFor(() => hunt.windows().find((w) => w.includes('/?open=')), 'the file window');
  assert.match(address, new RegExp(`^${hunt.base}/\\?open=[0-9a-f]{20}$`));
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.goto(address);
  const msg = await h.toastSays(page, OPENED);
  assert.deepEqual(msg.buttons, ['↩ להחזיר את הקודם']);
  assert.equal(msg.bad, false);
  assert.equal(await page.inputValue('#title'), 'מהקובץ 🧭');
  assert.equal(await page.$$eval('#sts .st', (c) => c.length), 3, 'the empty row is kept, as from the chooser');
  assert.equal(await page.evaluate(() => Editor.id()), '', 'a file is tied to no saved work');
  assert.equal(new URL(page.url()).search, '', 'the address forgets the file');
  await h.until(() => h.draft(hunt)?.data?.title === 'מהקובץ 🧭', 'the draft to follow the file');
  assert.equal(h.draft(hunt).id, '');
  assert.deepEqual(h.savedFiles(hunt), [], 'nothing saved');

  // The way back brings the draft that was there, tied to its saved work.
  await page.click('#toastBtns button');
  await h.toastSays(page, 'החיפוש הקודם חזר.');
  assert.equal(await page.inputValue('#title'), 'הטיוטה');
  assert.equal(await page.evaluate(() => Editor.id()), 'aaaaaaaaaaaaaaaaaaaa');

  // A reload keeps the person's change; the file is not opened over it again.
  await page.goto(address);
  await h.toastSays(page, OPENED);
  await page.fill('#title', 'שיניתי');
  await page.reload();
  await h.loaded(page);
  assert.equal(await page.inputValue('#title'), 'שיניתי');
  assert.deepEqual(page.errors, []);
});

test('a second start hands its file to the running program, whose new window holds it', async (t) => {
  const first = await startHunt();
  const browser = await launchBrowser();
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hunt-file-'));
  t.after(async () => { await browser.close(); first.stop(); fs.rmSync(dir, { recursive: true, force: true }); });
  const file = path.join(dir, 'שני.json');
  fs.writeFileSync(file, '\ufeff' + JSON.stringify(h.readyHunt(2, { title: 'שני' })));
  const { spawnSync } = require('node:child_process');
  const second = spawnSync(process.env.HUNT_EXE || path.join(__dirname, '..', '..', 'build', 'tovrel-hunt'), [file], {
    env: { PATH: '/usr/bin:/bin', HOME: dir, HUNT_PORT: String(first.port), HUNT_BROWSER: '/bin/false', HUNT_OPENER: '/bin/false' },
    timeout: 10000,
  });
  assert.equal(second.status, 0);
  const address = await waitFor(() => first.windows().find((w) => w.includes('/?open=')), 'the running copy to open the file');
  await first.api('/api/accept', {});
  const page = await browser.newPage();
  await page.goto(address);
  await h.toastSays(page, OPENED);
  assert.equal(await page.inputValue('#title'), 'שני');
});
