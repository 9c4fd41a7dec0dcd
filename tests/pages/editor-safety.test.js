// The editor in a person's hands: no key press loses a hunt (every replaced hunt can be
// taken back, and a press meant for one button never lands in a dialog it opened), the
// focus never falls to the page body, the busy layer stops mouse and keyboard alike, and
// every action says at once that it is under way or done.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startHunt, launchBrowser } = require('./harness');
const h = require('./editor-helpers');

const BACK = '↩ להחזיר את הקודם';
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The id (or a short description) of the focused element, and whether it is the body.
const where = (page) => page.evaluate(() => {
  const a = document.activeElement;
  if (!a || a === document.body) return 'BODY';
  for (const k of ['id', 'data-tname', 'data-tdel', 'data-del', 'data-open', 'data-rm', 'data-f']) {
    const v = k === 'id' ? a.id : a.getAttribute(k);
    if (v) return k === 'id' ? v : `${k}=${v}${k === 'data-f' ? a.getAttribute('data-i') : ''}`;
  }
  return a.tagName + (a.closest('[id]') ? ` in ${a.closest('[id]').id}` : '');
});

// Every key press the page receives, stamped with its own event time. Added before the
// page's scripts, so it hears the presses the editor keeps from a dialog too.
function recordPresses() {
  window.keyDowns = [];
  addEventListener('keydown', (e) => { if (!e.repeat) window.keyDowns.push(e.timeStamp); }, true);
}

// Two presses of Enter about `gap` ms apart; resolves with the gap the page saw between
// them, by the key events' own times, which a busy machine can stretch.
async function pressEnterTwice(page, gap) {
  const before = await page.evaluate(() => window.keyDowns.length);
  await page.keyboard.press('Enter');
  await sleep(gap);
  await page.keyboard.press('Enter');
  const downs = await page.evaluate(() => window.keyDowns);
  assert.equal(downs.length, before + 2);
  return downs[before + 1] - downs[before];
}

// Runs a double-press case until the page has seen the two presses within the 400 ms in
// which the editor keeps the second from a dialog; a gap stretched past them tests nothing
// and is tried again from the same start. `press` resolves with the gap the page saw.
async function withinSettle(name, setUp, press) {
  for (let tries = 0; tries < 5; tries++) {
    await setUp();
    if (await press() < 400) return;
  }
  assert.fail(`${name}: the machine never let two presses come within 400 ms`);
}

// A key held down: one press and the browser's own repeats of it, then the release.
async function holdEnter(page, repeats = 5) {
  const cdp = await page.context().newCDPSession(page);
  const key = { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, text: '\r' };
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', ...key });
  for (let i = 0; i < repeats; i++) {
    await sleep(35);
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', autoRepeat: true, ...key });
  }
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
  await cdp.detach();
}

test('nothing a key does loses a hunt', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });
  const page = await h.openEditor(browser, hunt);
  await page.addInitScript(recordPresses);
  await page.reload();
  await h.loaded(page);
  const other = h.readyHunt(4, { title: 'עבודה שמורה אחרת' });
  const otherId = (await (await hunt.api('/api/save', { id: '', data: other })).json()).id;

  await t.test('Enter twice, 20 to 150 ms apart, or held down, on the new-hunt button keeps the hunt', async () => {
    for (const gap of [20, 60, 150]) {
      await withinSettle(`Enter twice ${gap} ms apart`, async () => {
        await h.loadHunt(page, h.readyHunt(3, { title: 'שלי' }));
        await page.focus('#newBtn');
      }, async () => {
        const seen = await pressEnterTwice(page, gap);
        if (seen >= 400) return seen;
        assert.equal(await page.inputValue('#title'), 'שלי', `a second Enter ${seen} ms later`);
        assert.equal(await h.isOpen(page, 'newDlg'), true);
        await page.keyboard.press('Escape');
        return seen;
      });
    }
    await page.focus('#newBtn');
    await holdEnter(page);
    assert.equal(await page.inputValue('#title'), 'שלי', 'a held Enter');
    // A deliberate press, once the dialog has been seen, works as ever.
    await sleep(450);
    await page.keyboard.press('Enter');
    await h.toastSays(page, 'נפתח חיפוש מוכן לחנוכה. אפשר לשנות בו הכול.');
    assert.equal(await page.inputValue('#title'), 'dod ev ivadid של חנוכה');
  });

  await t.test('Enter twice on a saved work\'s delete button asks and deletes nothing', async () => {
    // A work of its own for each try: a try whose gap the machine stretched deletes it.
    let victim = '';
    await withinSettle('Enter twice on delete', async () => {
      const saved = await hunt.api('/api/save', { id: '', data: h.readyHunt(2, { title: 'למחיקה' }) });
      victim = (await saved.json()).id;
      if (await h.isOpen(page, 'itemsDlg')) await page.keyboard.press('Escape');
      await page.click('#itemsBtn');
      await page.focus(`#itemList [data-rm="${victim}"]`);
    }, async () => {
      const seen = await pressEnterTwice(page, 40);
      if (seen < 400) assert.equal(await h.isOpen(page, 'askDlg'), true, 'the question still open: its button was not pressed');
      else if (await h.isOpen(page, 'askDlg')) await page.keyboard.press('Escape');
      return seen;
    });
    assert.ok(h.savedFiles(hunt).includes(`${victim}.json`));
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
  });

  // Each action that replaces the hunt on screen, run from a hunt tied to a saved work with
  // an empty row and texts the normalisation would change, so "exactly" shows.
  const actions = [
    ['a new sample', async () => { await page.click('#newBtn'); await page.click('#newSample'); }, 'נפתח חיפוש מוכן לחנוכה. אפשר לשנות בו הכול.'],
    ['a new empty hunt', async () => { await page.click('#newBtn'); await page.click('#newEmpty'); }, 'נפתח חיפוש ריק.'],
    ['a saved work', async () => {
      await page.click('#itemsBtn');
      await page.click(`#itemList [data-open="${otherId}"]`);
    }, 'נפתח.'],
    ['an item file', async () => {
      await page.click('#itemsBtn');
      await page.setInputFiles('#fileInput', { name: 'x.hunt', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify(other)) });
    }, 'הקובץ נפתח. כדי שיופיע ב"החיפושים שלי", לחצו על "שמירה".'],
  ];
  for (const [name, run, says] of actions) {
    await t.test(`${name} can be taken back from the message, the draft with it`, async () => {
      const mine = h.readyHunt(3, { title: `לפני: ${name}`, code: 'אב' });
      mine.stations.push({ place: '', clue: '', task: '', answer: '' });
      await h.loadHunt(page, mine);
      await page.fill('#audience', '  רווחים בצדדים  ');
      await page.evaluate(() => { document.getElementById('toast').hidden = true; });
      await page.click('#saveBtn');
      await h.toastSays(page, 'נשמר ב"החיפושים שלי".');
      const before = await h.record(page);
      const id = await page.evaluate(() => Editor.id());
      await run();
      const msg = await h.toastSays(page, says);
      assert.deepEqual(msg.buttons, [BACK]);
      assert.notEqual((await h.record(page)).title, before.title);
      await page.click('#toastBtns button');
      assert.deepEqual(await h.record(page), before, 'the hunt is back exactly');
      assert.equal(await page.evaluate(() => Editor.id()), id, 'tied to its saved work again');
      assert.equal(await page.inputValue('#audience'), '  רווחים בצדדים  ');
      assert.notEqual(await where(page), 'BODY');
      await h.until(() => JSON.stringify(h.draft(hunt)) === JSON.stringify({ id, data: before }), 'the draft of the hunt brought back');
      const again = await h.toastSays(page, 'החיפוש הקודם חזר.');
      assert.deepEqual(again.buttons, [BACK], 'the way back can be taken back too');
      // From the keyboard, wherever the focus is: Alt+Z, which the button names.
      assert.equal(await page.getAttribute('#toastBtns button', 'aria-keyshortcuts'), 'Alt+Z');
      await page.focus('#title');
      await page.keyboard.press('Alt+z');
      assert.notEqual((await h.record(page)).title, before.title, 'Alt+Z took the way back again');
      await h.toastSays(page, 'החיפוש הקודם חזר.');
      await page.keyboard.press('Alt+z');
      assert.deepEqual(await h.record(page), before);
    });
  }

  await t.test('a way back goes stale once another hunt has been opened', async () => {
    await h.loadHunt(page, h.readyHunt(2, { title: 'ראשון' }));
    const back = await page.evaluate(() => { window.stale = Editor.swap(SAMPLE()); return typeof window.stale; });
    assert.equal(back, 'function');
    await h.loadHunt(page, h.readyHunt(2, { title: 'שלישי' }));
    assert.equal(await page.evaluate(() => window.stale()), null);
    assert.equal(await page.inputValue('#title'), 'שלישי');
  });
  assert.deepEqual(page.errors, []);
});

test('the focus is never left on the page body', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });
  const page = await h.openEditor(browser, hunt, { accepted: false });

  // Each action with where the focus must be after it (a test of the id, or any control).
  const table = [
    ['first run: the terms accepted', async () => {
      await page.waitForSelector('#about:not([hidden])');
      await page.check('#agree');
      await page.click('#startBtn');
    }, 'title'],
    ['the new-hunt dialog opened', () => page.click('#newBtn'), 'newSample'],
    ['and closed with Escape', () => page.keyboard.press('Escape'), 'newBtn'],
    ['the about dialog opened and closed', async () => { await page.click('#aboutBtn'); await page.keyboard.press('Escape'); }, 'aboutBtn'],
    ['saved with Ctrl+S in a field', async () => {
      await page.focus('#p0');
      await page.keyboard.press('Control+s');
      await h.toastSays(page, 'נשמר ב"החיפושים שלי".');
    }, 'p0'],
    ['the saved works opened', async () => {
      const list = page.waitForResponse((r) => r.url().endsWith('/api/saved'));
      await page.click('#itemsBtn');
      await list;
    }, (f) => f === 'fileSave' || f.startsWith('data-open=')],
    ['closed and opened again, the list redrawn under the focus', async () => {
      await page.keyboard.press('Escape');
      await page.evaluate(() => { document.getElementById('saveBtn').click(); });
      await sleep(300);
      const list = page.waitForResponse((r) => r.url().endsWith('/api/saved'));
      await page.click('#itemsBtn');
      await list;
      await sleep(100);
    }, (f) => f.startsWith('data-open=')],
    ['a saved work deleted', async () => {
      await page.focus('#itemList [data-rm]');
      await sleep(450);
      await page.keyboard.press('Enter');
      await sleep(450);
      const list = page.waitForResponse((r) => r.url().endsWith('/api/delete'));
      await page.keyboard.press('Enter');
      await list;
      await sleep(100);
    }, (f) => f === 'fileSave' || f.startsWith('data-')],
    ['the saved works closed', () => page.keyboard.press('Escape'), 'itemsBtn'],
  ];
  table.push(['(a hunt of one team and one station)', async () => {
    await h.loadHunt(page, h.readyHunt(1, { teams: [{ name: 'לבד', color: '#e94f4f' }] }));
    await page.focus('#addTeam');
  }, 'addTeam']);
  for (let n = 1; n < 8; n++) {
    table.push([`a team added (${n})`, () => page.click('#addTeam'), (f) => f === 'addTeam' || f === 'data-tname=7']);
  }
  table.push(['the eighth team: the add button is disabled', async () => {}, 'data-tname=7']);
  for (let n = 7; n >= 1; n--) {
    table.push([`a team deleted (${n + 1} left before)`, async () => { await page.focus(`[data-tdel="${n}"]`); await page.keyboard.press('Enter'); },
      n > 1 ? `data-tdel=${n - 1}` : 'data-tname=0']);
  }
  for (let n = 1; n < 12; n++) {
    table.push([`a station added (${n})`, () => page.click('#addSt'), (f) => f === 'addSt' || /^p\d+$/.test(f)]);
  }
  table.push(['the stations deleted from the top', async () => {
    for (let i = 0; i < 12; i++) {
      await page.focus('[data-del="0"]');
      await page.keyboard.press('Enter');
      const f = await where(page);
      assert.ok(f === 'data-del=0' || (i === 11 && f === 'addSt'), `after deleting station ${i + 1}: ${f}`);
    }
  }, 'addSt']);
  table.push(['the last deletion taken back from the message', () => page.click('#toastBtns button'), 'p0']);
  table.push(['a message button that hides the strip', async () => {
    await page.focus('#title');
    await page.evaluate(() => Base.toast('הודעה', [{ label: 'כפתור', run() {} }]));
    await page.click('#toastBtns button');
  }, (f) => f !== 'BODY']);

  for (const [name, act, want] of table) {
    await act();
    const f = await where(page);
    assert.notEqual(f, 'BODY', `${name}: the focus is on the body`);
    if (typeof want === 'string') assert.equal(f, want, name);
    else assert.ok(want(f), `${name}: ${f}`);
  }
  assert.deepEqual(page.errors, []);
});

test('the whole editor by keyboard: right-to-left order and a focus ring on every control', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });
  for (const [width, height] of [[1400, 900], [1024, 700]]) {
    const page = await h.openEditor(browser, hunt, { viewport: { width, height } });
    await page.evaluate(() => { document.activeElement.blur(); scrollTo(0, 0); });
    const seen = [];
    for (let i = 0; i < 200; i++) {
      await page.keyboard.press('Tab');
      const f = await page.evaluate(() => {
        const a = document.activeElement;
        if (!a || a === document.body) return null;
        // The ring is the control's own, or its label's when the control itself is hidden.
        const ringOf = a.closest('.theme, .seg label') || a;
        const st = getComputedStyle(ringOf);
        const r = a.getBoundingClientRect();
        const region = a.closest('header, .mainCol > .box, .side, .sig, #toast');
        return {
          name: a.id || a.getAttribute('data-f') || a.getAttribute('aria-label') || a.textContent.trim().slice(0, 20),
          ring: st.outlineStyle !== 'none' && parseFloat(st.outlineWidth) >= 2,
          top: r.top + scrollY, right: r.right, left: r.left, region: region ? region.className || region.tagName : 'other',
          sig: !!a.closest('.sig'),
        };
      });
      if (!f || f.sig) break;
      seen.push(f);
    }
    assert.ok(seen.length > 40, `${width}: Tab reaches the whole form (${seen.length})`);
    for (const f of seen) assert.ok(f.ring, `${width}: ${f.name} shows a focus ring`);
    for (let i = 1; i < seen.length; i++) {
      const a = seen[i - 1];
      const b = seen[i];
      if (a.region !== b.region) continue;
      const sameLine = Math.abs(a.top - b.top) < 8;
      assert.ok(b.top > a.top - 8, `${width}: ${a.name} → ${b.name} goes down the page`);
      if (sameLine) assert.ok(b.right <= a.right + 2, `${width}: ${a.name} → ${b.name} goes right to left`);
    }
    for (const id of ['newBtn', 'title', 'p0', 'tClue', 'code', 'playBtn', 'pdfBtn', 'folderBtn']) {
      assert.ok(seen.some((f) => f.name === id), `${width}: ${id} is reached by Tab`);
    }
    await page.close();
  }
});

test('while busy nothing else starts, and a screen reader hears it', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });
  const page = await h.openEditor(browser, hunt);
  const sent = [];
  page.on('request', (r) => { const u = new URL(r.url()); if (u.pathname.startsWith('/api/')) sent.push(u.pathname); });
  // The program answers the PDF and the try-out slowly, as a loaded machine does.
  for (const route of ['/api/pdf', '/api/play']) {
    await page.route(`**${route}`, async (r) => { await sleep(1200); await r.continue(); });
  }
  await h.loadHunt(page, h.readyHunt(3));

  await t.test('Enter three times on PDF sends one request; the layer holds the focus, then gives it back', async () => {
    await page.focus('#pdfBtn');
    await page.keyboard.press('Enter');
    const layer = await page.evaluate(() => {
      const b = document.getElementById('busy');
      return { shown: !b.hidden, role: b.getAttribute('role'), label: document.getElementById(b.getAttribute('aria-labelledby')).textContent,
        focusInside: b.contains(document.activeElement), inert: document.querySelector('main').inert };
    });
    assert.deepEqual(layer, { shown: true, role: 'alertdialog', label: 'מכינים את ה-PDF...', focusInside: true, inert: true });
    await sleep(100);
    await page.keyboard.press('Enter');
    await sleep(100);
    await page.keyboard.press('Enter');
    await page.keyboard.press('Control+s');
    await page.mouse.click(...(await page.evaluate(() => {
      const r = document.getElementById('playBtn').getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    })));
    await page.waitForFunction(() => document.getElementById('busy').hidden);
    assert.equal(sent.filter((p) => p === '/api/pdf').length, 1);
    assert.deepEqual(sent.filter((p) => p === '/api/save' || p === '/api/play'), [], 'neither a save nor a try-out started');
    assert.equal(await where(page), 'pdfBtn');
  });

  await t.test('the try-out says at once that it is under way, and a second press starts nothing', async () => {
    await page.evaluate(() => { document.getElementById('toast').hidden = true; });
    await page.focus('#playBtn');
    const t0 = Date.now();
    await page.keyboard.press('Enter');
    assert.equal((await h.toast(page)).text, 'פותחים את המשחק בחלון חדש...');
    assert.ok(Date.now() - t0 < 300);
    await sleep(150);
    await page.keyboard.press('Enter');
    await h.toastSays(page, 'המשחק נפתח בחלון חדש.');
    assert.equal(sent.filter((p) => p === '/api/play').length, 1);
  });

  await t.test('printing says so too, replacing an old error', async () => {
    await page.evaluate(() => Base.toast('שגיאה ישנה', null, true));
    await page.click('#printBtn');
    const m = await h.toast(page);
    assert.ok(!m.bad && (m.text === 'פותחים את חלון ההדפסה...' || m.text.startsWith('חלון ההדפסה נפתח')), m.text);
    await h.toastSays(page, 'חלון ההדפסה נפתח. ההדפסה מתחילה בו מעצמה.');
  });

  await t.test('the folder button says at once that the folder is opening', async () => {
    await page.click('#folderBtn');
    assert.equal((await h.toast(page)).text, 'פותחים את התיקייה "dod ev ivadid"...');
  });

  await t.test('a list that cannot be read says so and offers to try again', async () => {
    await page.route('**/api/saved', (r) => r.abort());
    await page.click('#itemsBtn');
    await page.waitForSelector('#itemList .empty button');
    assert.match(await page.textContent('#itemList'), /^לא הצלחנו לקרוא את הרשימה\. התוכנה לא עונה/);
    await page.unroute('**/api/saved');
    await page.click('#itemList .empty button');
    await page.waitForFunction(() => !document.querySelector('#itemList .empty button'));
    assert.notEqual(await where(page), 'BODY');
    await page.keyboard.press('Escape');
  });
  assert.deepEqual(page.errors, []);
});

test('axe finds nothing, of any impact, in any state of the editor', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });
  const first = await h.openEditor(browser, hunt, { accepted: false });
  await first.waitForSelector('#about:not([hidden])');
  assert.deepEqual(await h.axeAll(first), [], 'the first-run terms');
  await first.close();
  await hunt.api('/api/save', { id: '', data: h.readyHunt(2) });

  for (const [width, height] of [[1400, 900], [1024, 700]]) {
    const page = await h.openEditor(browser, hunt, { viewport: { width, height } });
    const states = [
      ['the form', async () => {}],
      ['the largest hunt', () => h.loadHunt(page, require('../../bench/largest_hunt.js').largestHunt())],
      ['problem marks', () => h.loadHunt(page, { kind: 'hunt', stations: [{ clue: 'רק רמז' }, {}], treasure: {} })],
      ['the print parts open', () => page.click('#partsBox summary')],
      ['a message with a button', async () => {
        await page.keyboard.press('Escape');
        await page.evaluate(() => Base.toast('הודעה', [{ label: 'כפתור', run() {} }]));
      }],
      ['the busy layer', () => page.evaluate(() => Base.busy('רגע...'))],
      ['the new-hunt dialog', async () => { await page.evaluate(() => Base.busy('')); await page.click('#newBtn'); }],
      ['the saved works', async () => { await page.keyboard.press('Escape'); await page.click('#itemsBtn'); await page.waitForSelector('#itemList .item'); }],
      ['a question over them', () => page.click('#itemList [data-rm]')],
      ['the about dialog', async () => { await page.keyboard.press('Escape'); await page.keyboard.press('Escape'); await page.click('#aboutBtn'); }],
    ];
    for (const [name, reach] of states) {
      await reach();
      assert.deepEqual(await h.axeAll(page), [], `${width}: ${name}`);
    }
    await page.close();
  }
});
