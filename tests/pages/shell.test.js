// The frame and Base in the editor window, driven as a person meets them: the first-run
// terms, the about dialog, questions, Escape, focus, the message strip, the busy layer,
// links, API failures, update checks and the news strip.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { startHunt, launchBrowser, openBase, axeFindings, waitFor } = require('./harness');

const GONE = 'התוכנה לא עונה. אולי היא נסגרה? פתחו אותה שוב.';
const FAILED = 'משהו לא הצליח. נסו שוב.';
const shown = (page, id) => page.evaluate((i) => {
  const el = document.getElementById(i);
  return !!el && !el.hidden && getComputedStyle(el).display !== 'none';
}, id);
const focusedId = (page) => page.evaluate(() => document.activeElement && document.activeElement.id);
const waitFocus = (page, id) => page.waitForFunction((i) => document.activeElement && document.activeElement.id === i, id);

// A button of the page's own to open dialogs from, so focus has somewhere to come back to.
// Waits until the quiet update check that a window makes after its start has had its answer
// (or failed), and the page has taken it in: `done` is openBase's list of finished calls.
async function quietCheckDone(page, done) {
  await waitFor(() => done.includes('/api/news'), 'the quiet update check', 60000);
  await page.evaluate(() => new Promise((r) => setTimeout(r, 0)));
}

async function addOpener(page) {
  await page.evaluate(() => {
    if (document.getElementById('opener')) return;
    const b = document.createElement('button');
    b.id = 'opener';
    b.textContent = 'פתיחה';
    document.querySelector('main').appendChild(b);
  });
  await page.focus('#opener');
}

test('first run', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await hunt.stop(); });

  await t.test('the terms come up alone and only the tick and the start button let the person in', async () => {
    const { page, calls } = await openBase(browser, hunt);
    await page.waitForSelector('#about:not([hidden])');
    assert.equal(await shown(page, 'firstRun'), true);
    assert.equal(await shown(page, 'aboutX'), false);
    assert.equal(await page.isDisabled('#startBtn'), true);
    await page.waitForFunction(() => document.getElementById('about').contains(document.activeElement));

    await page.keyboard.press('Escape');
    await page.mouse.click(5, 5); // the dimmed backdrop
    assert.equal(await shown(page, 'about'), true, 'neither Escape nor a click outside closes it');

    await page.check('#agree');
    assert.equal(await page.isDisabled('#startBtn'), false);
    await page.uncheck('#agree');
    assert.equal(await page.isDisabled('#startBtn'), true);
    await page.check('#agree');
    await page.click('#startBtn');
    assert.equal(await shown(page, 'about'), false);
    await page.waitForFunction(() => performance.getEntriesByType('resource').some((e) => e.name.endsWith('/api/accept')));
    assert.ok(calls.some((c) => c.path === '/api/accept' && c.method === 'POST' && c.token && c.token.length === 48));
    const prefs = JSON.parse(fs.readFileSync(`${hunt.dir}/config/TovrelHunt/prefs.json`, 'utf8'));
    assert.equal(prefs.accepted, true);
    await page.close();
  });

  await t.test('after a restart the terms stay away', async () => {
    await hunt.stop({ keep: true });
    const again = await startHunt({ dir: hunt.dir });
    t.after(() => again.stop());
    const { page } = await openBase(browser, again);
    await page.waitForFunction(() => document.getElementById('title').value);
    assert.equal(await shown(page, 'about'), false);
    await page.close();
  });
});

test('dialogs, messages and links', async (t) => {
  const hunt = await startHunt();
  await hunt.api('/api/accept', {});
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await hunt.stop(); });
  const { page } = await openBase(browser, hunt);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  // The form is filled from the window's state once the page has started.
  await page.waitForFunction(() => document.getElementById('title').value);
  assert.equal(await shown(page, 'about'), false, 'no terms once accepted');

  await t.test('the about dialog opens with its x, closes by Escape and gives the focus back', async () => {
    await addOpener(page);
    await page.evaluate(() => Base.showAbout(false));
    assert.equal(await shown(page, 'aboutX'), true);
    assert.equal(await shown(page, 'firstRun'), false);
    await waitFocus(page, 'updBtn');
    const about = await page.evaluate(() => ({
      text: document.getElementById('aboutText').textContent,
      title: document.getElementById('aboutTitle').textContent,
      version: document.getElementById('about').textContent.includes('1.0.0'),
    }));
    assert.ok(about.text.length > 0);
    assert.equal(about.title, 'dod ev ivadid');
    assert.ok(about.version);
    await page.mouse.click(5, 5);
    assert.equal(await shown(page, 'about'), true, 'a click outside never closes the about dialog');
    await page.keyboard.press('Escape');
    assert.equal(await shown(page, 'about'), false);
    assert.equal(await focusedId(page), 'opener');
  });

  await t.test('a question shows markup as text, and only its yes button runs the action', async () => {
    const ways = [
      ['ביטול', () => page.click('#askDlg .foot [data-close]')],
      ['×', () => page.click('#askDlg .x')],
      ['Escape', () => page.keyboard.press('Escape')],
      ['backdrop', () => page.mouse.click(5, 5)],
    ];
    for (const [name, cancel] of ways) {
      await page.focus('#opener');
      await page.evaluate(() => { window.ran = 0; Base.ask('<b>למחוק?</b>', '<img src=x onerror="window.ran=9">', () => { window.ran += 1; }); });
      await waitFocus(page, 'askYes');
      await cancel();
      assert.equal(await shown(page, 'askDlg'), false, name);
      assert.equal(await page.evaluate(() => window.ran), 0, name);
      assert.equal(await focusedId(page), 'opener', name);
    }
    const got = await page.evaluate(() => ({
      title: document.getElementById('askTitle').innerHTML,
      yes: document.getElementById('askYes').textContent,
      imgs: document.querySelectorAll('#askDlg img').length,
    }));
    assert.deepEqual(got, { title: '&lt;b&gt;למחוק?&lt;/b&gt;', yes: 'כן', imgs: 0 });

    await page.evaluate(() => { window.ran = 0; Base.ask('למחוק את העבודה?', 'אי אפשר לבטל.', 'מחיקה', () => { window.ran += 1; }); });
    await waitFocus(page, 'askYes');
    assert.equal(await page.textContent('#askYes'), 'מחיקה');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => window.ran), 1);
    assert.equal(await shown(page, 'askDlg'), false);
    assert.equal(await focusedId(page), 'opener');
  });

  await t.test('Escape closes only the question above another dialog, and each gives its focus back', async () => {
    await page.focus('#opener');
    await page.evaluate(() => Base.showAbout(false));
    await waitFocus(page, 'updBtn');
    await page.evaluate(() => Base.ask('בטוח?', '', () => {}));
    await waitFocus(page, 'askYes');
    await page.keyboard.press('Escape');
    assert.equal(await shown(page, 'askDlg'), false);
    assert.equal(await shown(page, 'about'), true);
    assert.equal(await focusedId(page), 'updBtn');
    await page.keyboard.press('Escape');
    assert.equal(await shown(page, 'about'), false);
    assert.equal(await focusedId(page), 'opener');
  });

  await t.test('Tab stays inside an open dialog', async () => {
    await page.evaluate(() => Base.ask('בטוח?', '', () => {}));
    await waitFocus(page, 'askYes');
    const seen = [];
    for (let i = 0; i < 4; i++) {
      await page.keyboard.press('Tab');
      seen.push(await page.evaluate(() => document.getElementById('askDlg').contains(document.activeElement)));
    }
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    seen.push(await page.evaluate(() => document.getElementById('askDlg').contains(document.activeElement)));
    assert.deepEqual(seen, [true, true, true, true, true]);
    await page.keyboard.press('Escape');
  });

  await t.test('the opener of a dialog may name the element that takes the focus first', async () => {
    await page.focus('#opener');
    // Opened by a key press, a question can start on its cancel button so that the key
    // never lands on "yes".
    await page.evaluate(() => {
      Base.ask('למחוק?', 'אי אפשר לבטל.', () => { window.deleted = true; });
      Base.close('askDlg');
      const cancel = document.querySelector('#askDlg .foot [data-close]');
      cancel.id = 'askNo';
      Base.open('askDlg', 'askNo');
    });
    assert.equal(await focusedId(page), 'askNo');
    await page.keyboard.press('Enter');
    assert.equal(await page.isHidden('#askDlg'), true);
    assert.equal(await page.evaluate(() => window.deleted), undefined);
    assert.equal(await focusedId(page), 'opener');
    // A name that is not inside the dialog falls back to the first control.
    await page.evaluate(() => Base.open('askDlg', 'opener'));
    assert.equal(await focusedId(page), 'askYes');
    await page.keyboard.press('Escape');
  });

  await t.test('closing a hidden dialog moves no focus', async () => {
    await page.focus('#opener');
    await page.evaluate(() => { Base.close('askDlg'); Base.close('about'); });
    assert.equal(await focusedId(page), 'opener');
  });

  await t.test('a press that starts in the box and ends on the backdrop keeps the dialog', async () => {
    await page.evaluate(() => Base.ask('בטוח?', 'טקסט ארוך לבחירה', () => {}));
    const box = await page.locator('#askText').boundingBox();
    await page.mouse.move(box.x + 5, box.y + 5);
    await page.mouse.down();
    await page.mouse.move(5, 5);
    await page.mouse.up();
    assert.equal(await shown(page, 'askDlg'), true);
    await page.keyboard.press('Escape');
  });

  await t.test('the message strip: plain text, buttons that hide it first, the error form and Escape', async () => {
    await page.evaluate(() => {
      window.pressed = [];
      Base.toast('<i>שגיאה</i>', [{ label: 'שוב', run: () => window.pressed.push(document.getElementById('toast').hidden) }], true);
    });
    const got = await page.evaluate(() => ({
      html: document.getElementById('toastText').innerHTML,
      bad: document.getElementById('toast').classList.contains('bad'),
      buttons: Array.from(document.querySelectorAll('#toastBtns button')).map((b) => b.textContent),
    }));
    assert.deepEqual(got, { html: '&lt;i&gt;שגיאה&lt;/i&gt;', bad: true, buttons: ['שוב'] });
    await page.click('#toastBtns button');
    assert.deepEqual(await page.evaluate(() => window.pressed), [true]);
    await page.evaluate(() => Base.toast('נשמר'));
    assert.equal(await page.evaluate(() => document.getElementById('toast').classList.contains('bad')), false);
    assert.equal(await page.evaluate(() => document.querySelectorAll('#toastBtns button').length), 0);
    await page.keyboard.press('Escape');
    assert.equal(await shown(page, 'toast'), false);
    await page.evaluate(() => Base.toast('שוב'));
    await page.click('#toastX');
    assert.equal(await shown(page, 'toast'), false);
  });

  await t.test('Escape with a first-run dialog up hides the message strip and keeps the dialog', async () => {
    await page.evaluate(() => { Base.showAbout(true); Base.toast('הודעה'); });
    await page.keyboard.press('Escape');
    assert.equal(await shown(page, 'about'), true);
    assert.equal(await shown(page, 'toast'), false);
    await page.evaluate(() => Base.close('about'));
  });

  await t.test('the busy layer shows its text and an empty text hides and resets it', async () => {
    await page.evaluate(() => Base.busy('שומרים...'));
    assert.equal(await shown(page, 'busy'), true);
    assert.equal(await page.textContent('#busyText'), 'שומרים...');
    await page.evaluate(() => Base.busy(''));
    assert.equal(await shown(page, 'busy'), false);
    assert.equal(await page.textContent('#busyText'), 'רגע...');
  });

  await t.test('secure links open in the person\'s browser; others follow the page', async () => {
    await page.evaluate(() => {
      const a = document.createElement('a');
      a.id = 'ext';
      a.href = 'https://example.org/a?b=1';
      a.innerHTML = '<span>קישור</span>';
      const h = document.createElement('a');
      h.id = 'hash';
      h.href = '#here';
      h.textContent = 'פנימי';
      document.querySelector('main').append(a, h);
    });
    // Each press is followed by the request it makes, so a press that opened nothing is
    // named by the wait that fails.
    const linkOf = async (press) => {
      const [req] = await Promise.all([page.waitForRequest((r) => r.url().endsWith('/api/link')), press()]);
      return new URL(JSON.parse(req.postData()).url).href;
    };
    const links = [await linkOf(() => page.click('#ext span')), await linkOf(() => page.click('.sig a'))];
    await page.evaluate(() => Base.showAbout(false));
    links.push(await linkOf(() => page.click('#siteBtn')));
    await page.keyboard.press('Escape');
    const site = new URL(await page.getAttribute('.sig a', 'href')).href;
    assert.deepEqual(links, ['https://example.org/a?b=1', site, site]);
    assert.match(site, /^https:\/\/[^_]+\/$/, 'the site address is filled in');
    assert.equal(new URL(page.url()).pathname, '/');
    await page.click('#hash');
    assert.equal(new URL(page.url()).hash, '#here');
  });

  await t.test('api: a call made as the window goes outlives it, unless too large for that', async () => {
    const got = await page.evaluate(() => {
      const big = { text: 'א'.repeat(40000) }; // 80 kB as UTF-8
      return [Api.request('t', { a: 1 }, { keepalive: true }).keepalive, Api.request('t', big, { keepalive: true }).keepalive,
        Api.request('t', { a: 1 }).keepalive, Api.request('t').method];
    });
    assert.deepEqual(got, [true, undefined, undefined, 'GET']);
  });

  await t.test('api: answers, route errors, a refused token and a body that is not JSON', async () => {
    const got = await page.evaluate(async () => {
      const run = (p) => p.then((v) => ['ok', v], (e) => ['error', e.message]);
      const out = {};
      out.state = await run(Base.api('/api/state').then((s) => typeof s.prefs));
      out.posted = await run(Base.api('/api/accept', {}));
      out.route = await run(Base.api('/api/link', { url: 'ftp://x' }));
      out.empty = await run(Base.api('/alive'));
      out.refused = await run(Api.make('bad')('/api/state'));
      return out;
    });
    assert.deepEqual(got, {
      state: ['ok', 'object'],
      posted: ['ok', { ok: true }],
      route: ['error', 'קישור לא תקין'],
      empty: ['ok', {}],
      refused: ['error', FAILED],
    });
  });

  await t.test('the frame looks right to axe with each dialog open', async () => {
    for (const open of [() => {}, () => Base.showAbout(false), () => Base.ask('למחוק?', 'אי אפשר לבטל.', () => {}),
      () => Base.toast('נשמר', [{ label: 'ביטול', run() {} }])]) {
      await page.evaluate(open);
      await page.waitForTimeout(50);
      assert.deepEqual(await axeFindings(page), []);
      await page.evaluate(() => { Base.close('askDlg'); Base.close('about'); });
    }
  });

  await t.test('when the program has gone, calls say so', async () => {
    await hunt.stop({ keep: true });
    const msg = await page.evaluate(() => Base.api('/api/state').then(() => 'answered', (e) => e.message));
    assert.equal(msg, GONE);
  });
  assert.deepEqual(errors, []);
});

test('message times', async (t) => {
  const hunt = await startHunt();
  await hunt.api('/api/accept', {});
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await hunt.stop(); });
  const { page } = await openBase(browser, hunt, { before: (p) => p.clock.install() });
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 5000)); // time moves only when told
  const cases = [
    ['without buttons', [], 5000],
    ['with buttons', [{ label: 'ביטול' }], 12000],
  ];
  for (const [name, buttons, ms] of cases) {
    await page.evaluate((b) => Base.toast('הודעה', b), buttons);
    await page.clock.runFor(ms - 100);
    assert.equal(await shown(page, 'toast'), true, name);
    await page.evaluate(() => Base.toast('הודעה חדשה'));
    await page.clock.runFor(4900);
    assert.equal(await shown(page, 'toast'), true, `${name}: a new message starts its own time`);
    await page.clock.runFor(200);
    assert.equal(await shown(page, 'toast'), false, name);
  }
});

// /api/news and /api/adseen belong to the site channel; here the page meets a stand-in for
// them, and the page gets a news strip of its own as the editor has.
test('update checks and the news strip', async (t) => {
  const hunt = await startHunt();
  await hunt.api('/api/accept', {});
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await hunt.stop(); });

  // Without the news route, or with it and no site to reach (as in tests), the check fails.
  await t.test('a check that fails: the loud one says so in words, the quiet one says nothing', async () => {
    const { page, done } = await openBase(browser, hunt);
    await quietCheckDone(page, done);
    assert.equal(await shown(page, 'toast'), false);
    await page.evaluate(() => Base.showAbout(false));
    await page.click('#updBtn');
    await page.waitForFunction(() => document.getElementById('updText').textContent !== 'בודקים...', null, { timeout: 60000 });
    assert.match(await page.textContent('#updText'), /^לא הצלחנו לבדוק עכשיו\.( אולי אין חיבור לאינטרנט\.)?$/);
    await page.close();
  });

  async function withNews(answers) {
    const seen = [];
    const { page, calls, done } = await openBase(browser, hunt, {
      before: async (p) => {
        await p.route('**/api/news', (r) => r.fulfill({ json: answers.length > 1 ? answers.shift() : answers[0] }));
        await p.route('**/api/adseen', (r) => { seen.push(JSON.parse(r.request().postData()).id); r.fulfill({ json: { ok: true } }); });
        await p.addInitScript(() => document.addEventListener('DOMContentLoaded', () => {
          const strip = document.createElement('div');
          strip.id = 'news';
          strip.className = 'news';
          strip.setAttribute('role', 'status');
          strip.hidden = true;
          document.querySelector('header').after(strip);
        }));
      },
    });
    return { page, calls, seen, done };
  }

  const ads = [
    { id: 'a1', title: '<b>חדש</b>', text: '<img src=x onerror="window.bad=1">', link: 'https://tovrel.example/x' },
    { id: 'a2', text: 'השנייה', link: 'https://tovrel.example/y', label: 'קראו' },
  ];

  await t.test('the quiet check offers a newer version, and the strip shows the announcements one by one', async () => {
    const news = { latest: '1.2.0', url: 'https://tovrel.example/get', notes: 'מהיר יותר', newer: true, ads: ads.map((a) => ({ ...a })) };
    const { page, calls, seen } = await withNews([news]);
    await page.waitForSelector('#toast:not([hidden])', { timeout: 5000 });
    assert.equal(await page.textContent('#toastText'), 'יש גרסה חדשה של התוכנה (1.2.0). העבודות השמורות יישארו.');
    await page.click('#toastBtns button');
    await page.waitForSelector('#news:not([hidden])');
    const first = await page.evaluate(() => ({
      html: document.querySelector('#news p').innerHTML,
      button: document.querySelector('#news .btn').textContent,
      x: document.querySelector('#news .x').getAttribute('aria-label'),
      bad: window.bad,
    }));
    assert.deepEqual(first, {
      html: '<b>&lt;b&gt;חדש&lt;/b&gt;</b> &lt;img src=x onerror="window.bad=1"&gt;',
      button: 'לפרטים', x: 'סגירת ההודעה', bad: undefined,
    });
    await page.click('#news .btn');
    await page.click('#news .x');
    assert.equal(await page.textContent('#news p'), 'השנייה');
    assert.equal(await page.textContent('#news .btn'), 'קראו');
    assert.deepEqual(await axeFindings(page), []);
    await page.click('#news .x');
    assert.equal(await shown(page, 'news'), false);
    await page.waitForFunction(() => performance.getEntriesByType('resource').filter((e) => /adseen|link/.test(e.name)).length >= 2);
    assert.deepEqual(seen, ['a1', 'a2']);
    const links = calls.filter((c) => c.path === '/api/link').map((c) => c.body.url);
    assert.deepEqual(links, ['https://tovrel.example/get', 'https://tovrel.example/x']);
    await page.close();
  });

  await t.test('the loud check tells each outcome in the about dialog', async () => {
    const cases = [
      [{ latest: '1.0.0', url: 'https://tovrel.example/', newer: false, ads: [] }, 'יש לכם את הגרסה החדשה ביותר.', 0],
      [{ latest: '', url: '', newer: false, ads: [], error: true }, 'לא הצלחנו לבדוק עכשיו. אולי אין חיבור לאינטרנט.', 0],
      [{ latest: '2.0.0', url: 'https://tovrel.example/', newer: true, ads: [] }, 'יש גרסה חדשה: 2.0.0⬇ להורדת הגרסה החדשה', 1],
      [{ latest: '2.0.0', url: 'https://tovrel.example/', notes: '<u>תיקונים</u>', newer: true, ads: [] },
        'יש גרסה חדשה: 2.0.0. <u>תיקונים</u>⬇ להורדת הגרסה החדשה', 1],
    ];
    const { page, done } = await withNews([cases[0][0]].concat(cases.map((c) => c[0])));
    await quietCheckDone(page, done); // the quiet check takes the first answer
    await page.evaluate(() => Base.showAbout(false));
    for (const [, words, buttons] of cases) {
      await page.click('#updBtn');
      await page.waitForFunction(() => document.getElementById('updText').textContent !== 'בודקים...');
      const got = await page.evaluate(() => ({
        text: document.getElementById('updText').textContent,
        buttons: document.querySelectorAll('#updText button').length,
      }));
      assert.deepEqual(got, { text: words, buttons }, words);
    }
    await page.close();
  });
});

test('the frame\'s layout rules', async (t) => {
  const hunt = await startHunt();
  await hunt.api('/api/accept', {});
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await hunt.stop(); });
  const { page } = await openBase(browser, hunt, { viewport: { width: 390, height: 844 } });

  await t.test('a long message with buttons wraps inside the window', async () => {
    await page.evaluate(() => Base.toast('הודעה ארוכה מאוד '.repeat(12), [1, 2, 3, 4].map((n) => ({ label: 'כפתור מספר ' + n }))));
    const box = await page.locator('#toast').boundingBox();
    assert.ok(box.x >= 15 && box.x + box.width <= 390 - 15, JSON.stringify(box));
  });

  await t.test('a dialog taller than the window scrolls inside its box', async () => {
    await page.evaluate(() => Base.ask('שאלה', 'שורה ארוכה של הסבר. '.repeat(200), () => {}));
    const got = await page.evaluate(() => {
      const dlg = document.querySelector('#askDlg .dlg');
      return { scrolls: dlg.scrollHeight > dlg.clientHeight, fits: dlg.getBoundingClientRect().bottom <= innerHeight };
    });
    assert.deepEqual(got, { scrolls: true, fits: true });
    await page.evaluate(() => Base.close('askDlg'));
  });

  await t.test('the hidden attribute wins over any class, and the signature sits bottom left', async () => {
    const got = await page.evaluate(() => {
      const el = document.createElement('div');
      el.className = 'overlay toast busy news';
      el.hidden = true;
      document.body.appendChild(el);
      const sig = document.querySelector('.sig').getBoundingClientRect();
      return { display: getComputedStyle(el).display, left: sig.left, bottom: innerHeight - sig.bottom };
    });
    assert.deepEqual(got, { display: 'none', left: 16, bottom: 16 });
  });

  await t.test('printing leaves out the header, message strip and signature', async () => {
    await page.evaluate(() => Base.toast('הודעה'));
    await page.emulateMedia({ media: 'print' });
    const got = await page.evaluate(() => ['.top', '#toast', '.sig'].map((s) => getComputedStyle(document.querySelector(s)).display));
    assert.deepEqual(got, ['none', 'none', 'none']);
    await page.emulateMedia({ media: 'screen' });
  });

  await t.test('with reduced motion the spinner stands still and the signature unfolds at once', async () => {
    await page.emulateMedia({ reducedMotion: 'reduce' });
    const got = await page.evaluate(() => ({
      spin: getComputedStyle(document.querySelector('.spin')).animationName,
      sig: getComputedStyle(document.querySelector('.sig span')).transitionDuration,
    }));
    assert.deepEqual(got, { spin: 'none', sig: '0s' });
  });
});
