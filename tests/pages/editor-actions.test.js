// The editor's actions as a person uses them: saving (button and keys), the saved works,
// a new hunt, the item file, the readiness question and every output, the dialogs giving
// the focus back, and a program that has gone away.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { startHunt, launchBrowser } = require('./harness');
const h = require('./editor-helpers');

const GONE = 'התוכנה לא עונה. אולי היא נסגרה? פתחו אותה שוב.';

test('save and reopen after a restart: the draft brings the same hunt back, tied to its saved work', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  let again = null;
  t.after(async () => { await browser.close(); if (again) await again.stop({ keep: true }); hunt.stop(); });
  const page = await h.openEditor(browser, hunt);
  await h.loadHunt(page, h.readyHunt(3));
  await page.fill('#title', 'נשמר לפני');
  await page.click('#saveBtn');
  await h.toastSays(page, 'נשמר ב"החיפושים שלי".');
  const id = await page.evaluate(() => Editor.id());
  assert.match(id, /^[0-9a-f]{20}$/);
  assert.deepEqual(h.savedFiles(hunt), [`${id}.json`]);
  const saved = h.readJSON(path.join(h.settings(hunt), 'saved', `${id}.json`));
  assert.equal(saved._summary, '3 תחנות · 2 קבוצות');
  assert.equal(saved.title, 'נשמר לפני');
  await h.until(() => h.draft(hunt)?.id === id, 'the draft tied to the saved work');
  await page.close();

  await hunt.stop({ keep: true });
  again = await startHunt({ dir: hunt.dir });
  const page2 = await h.openEditor(browser, again);
  assert.equal(await page2.inputValue('#title'), 'נשמר לפני');
  assert.equal(await page2.evaluate(() => Editor.id()), id);
  await page2.fill('#audience', 'שוב');
  await page2.keyboard.press('Control+s');
  await h.toastSays(page2, 'נשמר ב"החיפושים שלי".');
  assert.deepEqual(h.savedFiles(hunt), [`${id}.json`], 'a later save replaces the same work');
  assert.deepEqual(page2.errors, []);
});

test('editor actions', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });
  const page = await h.openEditor(browser, hunt);
  const api = async (route, body) => (await hunt.api(route, body)).json();

  await t.test('Ctrl+S and the Hebrew layout key save, also with a dialog open, and the browser does nothing else', async () => {
    await h.loadHunt(page, h.readyHunt(2, { title: 'מקשים' }));
    // The Hebrew layout: the same key gives "ד"; the browser is told so directly.
    const cdp = await page.context().newCDPSession(page);
    const hebrew = async () => {
      for (const type of ['keyDown', 'keyUp']) {
        await cdp.send('Input.dispatchKeyEvent', { type, modifiers: 2, key: 'ד', code: 'KeyS', windowsVirtualKeyCode: 83 });
      }
    };
    for (const press of [() => page.keyboard.press('Control+s'), hebrew, () => page.keyboard.press('Meta+s')]) {
      await page.evaluate(() => { document.getElementById('toast').hidden = true; });
      await press();
      await h.toastSays(page, 'נשמר ב"החיפושים שלי".');
    }
    await page.click('#newBtn');
    await page.keyboard.press('Control+s');
    await h.toastSays(page, 'נשמר ב"החיפושים שלי".');
    await page.keyboard.press('Escape');
    assert.equal((await api('/api/saved')).length, 1, 'every save went to the same work');
    const prevented = await page.evaluate(() => {
      const e = new KeyboardEvent('keydown', { key: 'ד', ctrlKey: true, bubbles: true, cancelable: true });
      document.body.dispatchEvent(e);
      return e.defaultPrevented;
    });
    assert.ok(prevented);
  });

  await t.test('the saved works: newest first, open, delete with the question, delete of the open work', async () => {
    // The last test's Ctrl+ד may still be saving: clear until nothing comes back.
    await h.until(async () => {
      for (const f of h.savedFiles(hunt)) await api('/api/delete', { id: f.slice(0, -5) });
      await new Promise((r) => setTimeout(r, 500));
      return h.savedFiles(hunt).length === 0;
    }, 'no saved works', 15000);
    await page.click('#itemsBtn');
    await page.waitForSelector('#itemList .empty');
    assert.equal(await page.textContent('#itemList'), 'עוד אין כאן כלום. לוחצים על "שמירה" והחיפוש יופיע כאן.');
    await page.click('#itemsDlg [data-close]');

    await h.loadHunt(page, h.readyHunt(2, { title: 'ראשון' }));
    await page.evaluate(() => { document.getElementById('toast').hidden = true; }); // an earlier save's message
    await page.click('#saveBtn');
    await h.toastSays(page, 'נשמר ב"החיפושים שלי".');
    const first = await page.evaluate(() => Editor.id());
    await new Promise((r) => setTimeout(r, 1100)); // a later modification time
    await h.loadHunt(page, h.readyHunt(4, { title: '', code: 'אב' }));
    await page.click('#saveBtn');
    await h.until(async () => (await page.evaluate(() => Editor.id())) !== '', 'the second save');
    const second = await page.evaluate(() => Editor.id());

    await page.click('#itemsBtn');
    await page.waitForFunction(() => document.querySelectorAll('#itemList .item').length === 2);
    const rows = await page.$$eval('#itemList .item', (li) => li.map((x) => [x.querySelector('b').textContent, x.querySelector('small').textContent]));
    const today = await page.evaluate(() => new Date().toLocaleDateString('he-IL'));
    assert.deepEqual(rows, [['חיפוש בלי שם', `4 תחנות · 2 קבוצות · קוד סודי · ${today}`], ['ראשון', `2 תחנות · 2 קבוצות · ${today}`]]);

    await page.click(`[data-open="${first}"]`);
    await h.toastSays(page, 'נפתח.');
    assert.equal(await h.isOpen(page, 'itemsDlg'), false);
    assert.equal(await page.inputValue('#title'), 'ראשון');
    assert.equal(await page.evaluate(() => Editor.id()), first);

    await page.click('#itemsBtn');
    await page.click(`[data-rm="${second}"]`);
    assert.equal(await page.textContent('#askTitle'), 'למחוק?');
    assert.equal(await page.textContent('#askText'), '"חיפוש בלי שם" יימחק מ"החיפושים שלי".');
    assert.equal(await page.textContent('#askYes'), '🗑 מחיקה');
    await page.keyboard.press('Escape');
    assert.equal(await h.isOpen(page, 'askDlg'), false, 'Escape closes the question only');
    assert.equal(await h.isOpen(page, 'itemsDlg'), true);
    assert.equal(await page.evaluate((id) => document.activeElement.getAttribute('data-rm'), second), second, 'the focus is back on the row');
    assert.equal(h.savedFiles(hunt).length, 2);

    await page.click(`[data-rm="${first}"]`);
    await page.click('#askYes');
    await page.waitForFunction(() => document.querySelectorAll('#itemList .item').length === 1);
    assert.deepEqual(h.savedFiles(hunt), [`${second}.json`]);
    assert.equal(await page.evaluate(() => Editor.id()), '', 'the open work was deleted');
    assert.equal(await page.inputValue('#title'), 'ראשון', 'its hunt stays in the form');
    await page.keyboard.press('Escape');
    assert.equal(await h.isOpen(page, 'itemsDlg'), false);
    assert.equal(await h.focused(page), 'itemsBtn', 'the focus is back where it was');
    await page.click('#saveBtn');
    await h.until(async () => (await page.evaluate(() => Editor.id())) !== '', 'the save after the deletion');
    assert.notEqual(await page.evaluate(() => Editor.id()), first, 'the next save makes a new work');
    assert.equal(h.savedFiles(hunt).length, 2);
  });

  await t.test('a saved work that is gone says so and changes nothing', async () => {
    await h.loadHunt(page, h.readyHunt(2, { title: 'נשאר' }));
    const listed = page.waitForResponse((r) => r.url().endsWith('/api/saved'));
    await page.click('#itemsBtn');
    await listed; // the list on screen is the program's answer, not the last one drawn
    await page.waitForSelector('#itemList [data-open]');
    for (const f of h.savedFiles(hunt)) fs.rmSync(path.join(h.settings(hunt), 'saved', f));
    await page.click('#itemList [data-open]');
    const msg = await h.toastSays(page, 'לא נמצא');
    assert.ok(msg.bad);
    assert.equal(await page.inputValue('#title'), 'נשאר');
    await page.keyboard.press('Escape');
  });

  await t.test('a new hunt: the sample or an empty one, tied to no saved work', async () => {
    await h.loadHunt(page, h.readyHunt(2), 'bbbbbbbbbbbbbbbbbbbb');
    await page.click('#newBtn');
    assert.equal(await h.isOpen(page, 'newDlg'), true);
    await page.click('#newSample');
    await h.toastSays(page, 'נפתח חיפוש מוכן לחנוכה. אפשר לשנות בו הכול.');
    assert.equal(await page.inputValue('#title'), 'dod ev ivadid של חנוכה');
    assert.equal(await page.evaluate(() => Editor.id()), '');
    await page.click('#newBtn');
    await page.click('#newEmpty');
    assert.equal(await page.inputValue('#title'), '');
    assert.equal(await page.$$eval('#sts .st', (c) => c.length), 4);
    assert.equal(await h.focused(page), 'title');
  });

  await t.test('the item file: saved to the folder, opened again, anything else refused', async () => {
    await h.loadHunt(page, h.readyHunt(2, { title: 'a/b: c?', stations: [{ place: 'א', clue: 'ב' }, {}, { place: 'ג', clue: 'ד' }] }), 'cccccccccccccccccccc');
    await page.click('#itemsBtn');
    await page.click('#fileSave');
    await h.toastSays(page, 'קובץ החיפוש נשמר בתיקייה "dod ev ivadid".');
    const file = path.join(h.outputs(hunt), 'a b c.hunt');
    const written = h.readJSON(file);
    assert.equal(written.stations.length, 3, 'the empty row is kept');
    assert.equal(written._summary, undefined);

    const other = path.join(hunt.dir, 'other.hunt');
    fs.writeFileSync(other, JSON.stringify({ ...written, title: 'מהקובץ' }));
    await h.loadHunt(page, h.readyHunt(2, { title: 'לפני' }), 'cccccccccccccccccccc');
    await page.setInputFiles('#fileInput', other);
    await h.toastSays(page, 'הקובץ נפתח. כדי שיופיע ב"החיפושים שלי", לחצו על "שמירה".');
    assert.equal(await page.inputValue('#title'), 'מהקובץ');
    assert.equal(await page.$$eval('#sts .st', (c) => c.length), 3);
    assert.equal(await page.evaluate(() => Editor.id()), '', 'an opened file is tied to no saved work');
    assert.equal(await h.isOpen(page, 'itemsDlg'), false);

    const packed = await page.evaluate(() => Core.pack(Editor.hunt()));
    const refused = [['not json {', 'x.hunt'], [JSON.stringify({ title: 'no kind' }), 'y.json'], [JSON.stringify(packed), 'z.hunt'],
      [JSON.stringify([{ kind: 'hunt' }]), 'w.hunt'], ['', 'e.hunt']];
    await page.click('#itemsBtn');
    for (const [text, name] of refused) {
      await page.setInputFiles('#fileInput', { name, mimeType: 'application/json', buffer: Buffer.from(text) });
      const msg = await h.toastSays(page, 'הקובץ הזה לא קובץ חיפוש.');
      assert.ok(msg.bad);
      assert.equal(await page.inputValue('#title'), 'מהקובץ', 'the hunt stays');
      assert.equal(await h.isOpen(page, 'itemsDlg'), true);
      await page.evaluate(() => { document.getElementById('toast').hidden = true; });
    }
    // The same file chosen twice in a row, through the chooser, is read twice.
    await page.fill('#title', 'שונה');
    const chooser = page.waitForEvent('filechooser');
    await page.click('#fileOpen');
    await (await chooser).setFiles(other);
    await h.toastSays(page, 'הקובץ נפתח. כדי שיופיע ב"החיפושים שלי", לחצו על "שמירה".');
    assert.equal(await page.inputValue('#title'), 'מהקובץ');
    assert.equal(await h.isOpen(page, 'itemsDlg'), false);
  });

  await t.test('outputs stop without two used stations, print parts stop before that', async () => {
    await h.loadHunt(page, h.readyHunt(1));
    const before = hunt.windows().length;
    for (const btn of ['#playBtn', '#exportBtn', '#printBtn', '#pdfBtn', '#docxBtn']) {
      await page.click(btn);
      const msg = await h.toastSays(page, 'צריך לפחות 2 תחנות.');
      assert.ok(msg.bad);
      assert.equal(await h.isOpen(page, 'askDlg'), false, 'nothing is asked');
    }
    for (const b of await page.$$eval('#parts input:checked', (x) => x.map((i) => i.value))) await h.tick(page, b);
    for (const btn of ['#printBtn', '#pdfBtn', '#docxBtn']) {
      await page.evaluate(() => { document.getElementById('toast').hidden = true; });
      await page.click(btn);
      assert.ok((await h.toastSays(page, 'סמנו לפחות חלק אחד להדפסה.')).bad);
    }
    await h.tick(page, 'guide');
    await h.tick(page, 'signs');
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(hunt.windows().length, before);
  });

  await t.test('the readiness question names the first problem and counts the rest; no means no', async () => {
    await h.loadHunt(page, h.readyHunt(3, { title: '', treasure: { place: '', clue: '' } }));
    const before = hunt.windows().length;
    const cancels = [
      () => page.click('#askDlg [data-close].x'),
      () => page.keyboard.press('Escape'),
      () => page.mouse.click(5, 5),
      () => page.click('#askDlg .foot [data-close]'),
    ];
    for (const cancel of cancels) {
      await page.click('#playBtn');
      assert.equal(await h.isOpen(page, 'askDlg'), true);
      assert.equal(await page.textContent('#askTitle'), 'עוד חסרים כמה דברים');
      assert.equal(await page.textContent('#askText'), 'לחיפוש אין שם. (ועוד 2) לנסות בכל זאת?');
      assert.equal(await page.textContent('#askYes'), 'להמשיך');
      // A dialog moves the focus in a moment after it opens, once the browser has laid it out.
      await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'askYes');
      await cancel();
      assert.equal(await h.isOpen(page, 'askDlg'), false);
      assert.equal(await h.focused(page), 'playBtn', 'the focus is back on the button');
    }
    await page.fill('#tPlace', 'כאן');
    await page.fill('#tClue', 'רמז');
    await page.click('#printBtn');
    assert.equal(await page.textContent('#askText'), 'לחיפוש אין שם. להדפיס בכל זאת?');
    await page.keyboard.press('Escape');
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(hunt.windows().length, before, 'no window after a no');
  });

  await t.test('try-out and print open their windows with the cleaned hunt', async () => {
    const d = h.readyHunt(2, { title: '', stations: [{ place: 'א', clue: 'ב' }, {}, { place: 'ג', clue: 'ד' }] });
    await h.loadHunt(page, d);
    const before = hunt.windows().length;
    await page.click('#playBtn');
    await page.fill('#title', 'אחרי השאלה');
    await page.click('#askYes');
    await h.until(() => hunt.windows().length === before + 1, 'the game window');
    const play = hunt.windows()[before];
    assert.match(play, /\/play\?job=[0-9a-f]{20}$/);
    const win = await browser.newPage();
    await win.goto(play);
    const packed = await win.evaluate(() => DATA);
    assert.ok(packed.packed, 'the game gets the packed form');
    const game = await page.evaluate((p) => Core.unpack(p), packed);
    assert.equal(game.title, 'אחרי השאלה', 'the body is built after the question');
    assert.deepEqual(game.stations.map((s) => s.place), ['א', 'ג'], 'only used stations');

    await page.$$eval('#parts input', (boxes) => boxes.forEach((b) => { b.checked = b.value === 'treasure' || b.value === 'guide'; }));
    await page.click('#printBtn');
    await h.until(() => hunt.windows().length === before + 2, 'the print window');
    const kit = hunt.windows()[before + 1];
    assert.match(kit, /\/kit\?auto=1&job=[0-9a-f]{20}$/);
    await win.goto(kit.replace('auto=1&', ''));
    const got = await win.evaluate(() => ({
      title: document.title,
      blocks: [...document.getElementById('kit').children].map((e) => e.className),
    }));
    await win.close();
    assert.equal(got.title, 'אחרי השאלה · ערכה להדפסה', 'the kit is built after the question');
    assert.ok(got.blocks.length > 0);
    for (const b of ['signs', 'cards', 'sheet']) assert.ok(!got.blocks.includes(b), `no ${b}: only the ticked parts`);
  });

  await t.test('the phone file: busy while it is written, then the message with the folder button', async () => {
    await h.loadHunt(page, h.readyHunt(2, { title: 'לטלפון' }));
    await page.click('#exportBtn');
    const msg = await h.toastSays(page, 'קובץ המשחק (שולחים אותו לטלפון של כל קבוצה) נשמר בתיקייה "dod ev ivadid".');
    assert.deepEqual(msg.buttons, ['📁 לתיקייה']);
    assert.equal(await h.isOpen(page, 'busy'), false);
    assert.ok(h.outputFiles(hunt).includes('לטלפון - משחק לטלפון.html'));
    await page.click('#toastBtns button');
    await h.toastSays(page, 'פותחים את התיקייה "dod ev ivadid"...');
  });

  // The stand-in browser writes no PDF, so the program refuses; the Word file is written.
  await t.test('PDF shows the program\'s refusal, Word its file, and the form stays', async () => {
    await h.loadHunt(page, h.readyHunt(2, { title: 'לא משתנה' }));
    const busySeen = page.evaluate(() => new Promise((resolve) => {
      new MutationObserver(() => { if (!document.getElementById('busy').hidden) resolve(document.getElementById('busyText').textContent); })
        .observe(document.getElementById('busy'), { attributes: true });
    }));
    await page.click('#pdfBtn');
    assert.equal(await busySeen, 'מכינים את ה-PDF...');
    await page.waitForFunction(() => document.getElementById('busy').hidden && !document.getElementById('toast').hidden);
    const msg = await h.toast(page);
    assert.ok(msg.bad);
    assert.ok(msg.text.length > 0);
    await page.evaluate(() => { document.getElementById('toast').hidden = true; });
    await page.click('#docxBtn');
    await page.waitForFunction(() => document.getElementById('busy').hidden && !document.getElementById('toast').hidden);
    assert.ok(!(await h.toast(page)).bad);
    assert.ok(h.outputFiles(hunt).includes('לא משתנה.docx'));
    assert.equal(await page.inputValue('#title'), 'לא משתנה');
    assert.equal(await page.$$eval('#sts .st', (c) => c.length), 2);
  });

  await t.test('the folder button asks the program to open the folder', async () => {
    const answer = page.waitForResponse((r) => r.url().endsWith('/api/folder'));
    await page.click('#folderBtn');
    const res = await answer;
    assert.equal(res.request().postData(), '{}');
    assert.equal(res.status(), 200);
  });

  await t.test('the about dialog opens from the header and gives the focus back', async () => {
    await page.click('#aboutBtn');
    assert.equal(await h.isOpen(page, 'about'), true);
    assert.equal(await page.isVisible('#aboutX'), true);
    await page.keyboard.press('Escape');
    assert.equal(await h.isOpen(page, 'about'), false);
    assert.equal(await h.focused(page), 'aboutBtn');
  });

  await t.test('no page errors', () => assert.deepEqual(page.errors, []));
});

test('a program that has gone away: every action says so and the form is untouched', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });
  const page = await h.openEditor(browser, hunt);
  await h.loadHunt(page, h.readyHunt(3, { title: 'שלי' }), 'dddddddddddddddddddd');
  await hunt.stop({ keep: true });
  await new Promise((r) => setTimeout(r, 200));
  for (const btn of ['#saveBtn', '#playBtn', '#exportBtn', '#printBtn']) {
    await page.evaluate(() => { document.getElementById('toast').hidden = true; });
    await page.click(btn);
    const msg = await h.toastSays(page, GONE);
    assert.ok(msg.bad);
    assert.equal(await h.isOpen(page, 'busy'), false);
  }
  await page.click('#itemsBtn');
  await page.click('#fileSave');
  assert.ok((await h.toastSays(page, GONE)).bad);
  assert.equal(await page.inputValue('#title'), 'שלי');
  assert.equal(await page.evaluate(() => Editor.id()), 'dddddddddddddddddddd');
  assert.deepEqual(page.errors, []);
});
