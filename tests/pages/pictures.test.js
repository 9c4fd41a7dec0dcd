// Pictures of the places, end to end in the real program and Debian's Chromium: the path
// a picture takes in the editor (decoded, turned as the photo says, scaled, encoded to fit
// the record), then a picture added to a station through the editor's own button, carried
// by the draft, the phone file (played from file:// on a phone-sized screen, under the
// right clue), the printed kit's PDF and the Word kit.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { pathToFileURL } = require('node:url');
const { startHunt, launchBrowser, axeFindings } = require('./harness');
const { openEditor, loadHunt, readyHunt, outputs, draft, until, toastSays, tick } = require('./editor-helpers');
const { install } = require('./picture_fixtures');

let hunt;
let browser;

before(async () => {
  hunt = await startHunt();
  browser = await launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (hunt) await hunt.stop();
});

const NOT_PICTURE = 'הקובץ הזה אינו תמונה. בחרו קובץ תמונה, למשל JPEG או PNG.';
const CANNOT_OPEN = 'אי אפשר לפתוח את התמונה הזאת. שמרו אותה כ-JPEG או PNG ונסו שוב.';

test('the picture path: every result fits the record, decodes, and keeps the picture as shown', async () => {
  const page = await openEditor(browser, hunt);
  await page.evaluate(install);
  // Each case: the file made in the page, then what its result must be.
  const cases = [
    { name: 'a 12-megapixel photo', make: 'fixtures.bigPhoto(4000, 3000)', w: 640, h: 480, kind: 'jpeg' },
    { name: 'a PNG with transparency', make: 'fixtures.transparent(1200, 800)', w: 640, h: 427, clear: true },
    { name: 'a photo turned by its orientation tag', make: 'fixtures.rotated(800, 400)', w: 320, h: 640, turned: true },
    { name: 'a small PNG, kept as it is', make: 'fixtures.smallPng(200, 150)', w: 200, h: 150, same: true },
    { name: 'a large drawing', make: 'fixtures.smallPng(1600, 1200)', w: 640, h: 480 },
  ];
  for (const c of cases) {
    const got = await page.evaluate(async (make) => {
      const file = await eval(make);
      const url = await Picture.shrink(file);
      return {
        url,
        original: await fixtures.addressOf(file),
        kept: Core.normalize({ treasure: { pic: url } }).treasure.pic === url,
        look: await fixtures.look(url, [[0.02, 0.5], [0.75, 0.5], [0.5, 0.05], [0.5, 0.95]]),
        max: Core.MAXLEN.pic,
      };
    }, c.make);
    assert.ok(got.url.length <= got.max, `${c.name}: ${got.url.length} characters`);
    assert.ok(got.kept, `${c.name}: the record keeps it`);
    assert.deepEqual([got.look.w, got.look.h], [c.w, c.h], `${c.name}: its size`);
    if (c.kind) assert.match(got.url, /^data:image\/jpeg;base64,/, c.name);
    if (c.same) assert.equal(got.url, got.original, `${c.name}: unchanged`);
    const [left, disc, top, bottom] = got.look.px;
    if (c.clear) {
      // The clear half is white on a JPEG, or still clear on a PNG; never black.
      assert.ok(left[3] === 0 || (left[0] > 240 && left[1] > 240 && left[2] > 240), `${c.name}: clear part ${left}`);
      assert.ok(disc[0] > 150 && disc[1] < 90, `${c.name}: the red disc stays red ${disc}`);
    }
    if (c.turned) {
      assert.ok(top[0] > 200 && top[2] < 60, `${c.name}: red on top ${top}`);
      assert.ok(bottom[2] > 200 && bottom[0] < 60, `${c.name}: blue at the bottom ${bottom}`);
    }
  }
  // Files that are not pictures, or that the browser cannot decode, are refused in Hebrew.
  const refused = await page.evaluate(async () => {
    const tries = [
      new File(['שלום, זה טקסט'], 'notes.txt', { type: 'text/plain' }),
      new File([new Uint8Array([0xff, 0xd8, 0xff, 0xe0, 1, 2, 3, 4, 5])], 'broken.jpg', { type: 'image/jpeg' }),
      new File([new Uint8Array(0)], 'empty.png', { type: 'image/png' }),
    ];
    const out = [];
    for (const f of tries) out.push(await Picture.shrink(f).then(() => 'accepted', (e) => e.message));
    return out;
  });
  assert.deepEqual(refused, [NOT_PICTURE, CANNOT_OPEN, CANNOT_OPEN]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a hunt with a full-size picture on every station and the treasure passes every route on the way', async () => {
  const { load } = require('../js/load.js');
  const { Core } = load();
  // Thirteen addresses of the longest length the record keeps (their content does not
  // matter to the program, which stores what the page sends).
  const pic = (i) => 'data:image/jpeg;base64,' + String.fromCharCode(65 + i).repeat(Core.MAXLEN.pic - 23);
  const d = readyHunt(12);
  d.stations.forEach((s, i) => { s.pic = pic(i); });
  d.treasure.pic = pic(12);
  assert.equal(Core.normalize(d).stations[11].pic, pic(11), 'the record keeps them');
  const json = async (res) => {
    assert.equal(res.status, 200, `answer ${res.status}`);
    return res.json();
  };
  // Saved work and its load, the draft and the window state that brings it back.
  const { id } = await json(await hunt.api('/api/save', { id: '', data: d }));
  assert.deepEqual(await json(await hunt.api('/api/load', { id })), d);
  await json(await hunt.api('/api/draft', { id, data: d }));
  assert.deepEqual((await json(await hunt.api('/api/state', {}))).draft.data, d);
  // The item file, whole.
  const item = (await json(await hunt.api('/api/itemfile', { name: 'גדול', data: d }))).path;
  assert.deepEqual(JSON.parse(fs.readFileSync(item, 'utf8')), d);
  // The phone file: the pictures, and under 100 kB besides them.
  const clean = Core.normalize(d);
  const packed = JSON.parse(JSON.stringify(Core.pack(clean)));
  const phone = (await json(await hunt.api('/api/export', { name: 'גדול', data: packed }))).path;
  const own = 13 * Core.MAXLEN.pic;
  const size = fs.statSync(phone).size;
  // The pictures add their own length and hardly more (quotes and commas of their list).
  const bare = JSON.parse(JSON.stringify(Core.pack(Core.normalize(readyHunt(12)))));
  const without = fs.statSync((await json(await hunt.api('/api/export', { name: 'קטן', data: bare }))).path).size;
  assert.ok(size - without <= own + 200, `phone file ${size} bytes, ${without} without the pictures of ${own}`);
  const page = await browser.newPage();
  await page.goto(pathToFileURL(phone).href);
  assert.deepEqual(await page.evaluate(() => Core.unpack(DATA).stations.map((s) => s.pic.length)), Array(12).fill(Core.MAXLEN.pic));
  // The game window and the print window take their jobs.
  await json(await hunt.api('/api/play', { data: packed }));
  await json(await hunt.api('/api/print', { data: clean, parts: ['guide'] }));
  const kit = await until(() => hunt.windows().find((a) => a.includes('/kit?')), 'the print window');
  await page.goto(kit.replace('auto=1&', ''));
  await page.waitForSelector('.gpic');
  assert.equal(await page.$$eval('.gpic', (l) => l.length), 13);
  await page.close();
});

// A photo for the page test, made in the page and handed out as bytes.
async function photoBytes(page) {
  await page.evaluate(install);
  const b64 = await page.evaluate(async () => {
    const blob = await fixtures.blobOf(fixtures.photo(1200, 900), 'image/jpeg', 0.9);
    const url = await fixtures.addressOf(blob);
    return url.slice(url.indexOf(',') + 1);
  });
  return Buffer.from(b64, 'base64');
}

test('a picture added in the editor travels to the draft, the phone file, the PDF and the Word kit', async () => {
  const page = await openEditor(browser, hunt);
  await loadHunt(page, readyHunt(3));
  const bytes = await photoBytes(page);

  // A file that is not a picture changes nothing and says why.
  let chooser = page.waitForEvent('filechooser');
  await page.click('[data-pic-add="0"]');
  await (await chooser).setFiles({ name: 'list.txt', mimeType: 'text/plain', buffer: Buffer.from('not a picture') });
  await toastSays(page, NOT_PICTURE);
  assert.equal(await page.evaluate(() => Editor.hunt().stations[0].pic), '');

  // The first station's picture, through the card's button.
  chooser = page.waitForEvent('filechooser');
  await page.click('[data-pic-add="0"]');
  await (await chooser).setFiles({ name: 'kitchen.jpg', mimeType: 'image/jpeg', buffer: bytes });
  await page.waitForSelector('#st0 .picThumb');
  await toastSays(page, 'התמונה נוספה לתחנה 1.');
  const pic = await page.evaluate(() => Editor.hunt().stations[0].pic);
  assert.match(pic, /^data:image\/jpeg;base64,/);
  assert.equal(await page.$eval('#st0 .picThumb', (i) => i.naturalWidth), 640);
  assert.equal(await page.$$eval('.picThumb', (l) => l.length), 1, 'only that card shows it');
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute('data-pic-add')), '0', 'the focus stays on its button');
  assert.deepEqual(await axeFindings(page), []);
  await until(() => (draft(hunt) || {}).data && draft(hunt).data.stations[0].pic === pic, 'the draft to carry the picture');

  // The phone file, played from file:// on a phone.
  const out = outputs(hunt);
  const earlier = fs.existsSync(out) ? fs.readdirSync(out) : [];
  // New files under their final names: a file being written is under a temporary name
  // ("~….part.html") until it is whole.
  const files = () => (fs.existsSync(out) ? fs.readdirSync(out) : [])
    .filter((n) => !earlier.includes(n) && !n.startsWith('~'));
  await page.click('#exportBtn');
  const html = await until(() => files().find((n) => n.endsWith('.html')), 'the phone file');
  const file = path.join(out, html);
  const size = fs.statSync(file).size;
  const bare = JSON.parse(JSON.stringify(await page.evaluate(() => Core.pack(Core.normalize({
    ...Editor.clean(), stations: Editor.clean().stations.map((s) => ({ ...s, pic: '' })),
  })))));
  const without = fs.statSync((await (await hunt.api('/api/export', { name: 'בלי', data: bare })).json()).path).size;
  assert.ok(size - without <= pic.length + 100, `phone file ${size} bytes, ${without} without its picture of ${pic.length}`);
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  const game = await phone.newPage();
  const errors = [];
  game.on('pageerror', (e) => errors.push(String(e)));
  await game.goto(pathToFileURL(file).href);
  // Team 1 starts at the first station: its first clue leads there and shows the picture.
  await game.tap('[data-team="0"]');
  await game.waitForSelector('.clue-card');
  assert.equal(await game.$eval('.clue-card p', (p) => p.textContent), 'רמז 1');
  assert.equal(await game.$eval('.clue-card .clue-pic img', (i) => i.src), pic);
  assert.ok(await game.$eval('.clue-pic img', (i) => i.complete && i.naturalWidth > 0), 'the picture is drawn');
  const box = await game.$eval('.clue-pic img', (i) => i.getBoundingClientRect().toJSON());
  assert.ok(box.left >= 0 && box.right <= 390, `within the screen: ${JSON.stringify(box)}`);
  await game.tap('.clue-pic');
  await game.waitForSelector('#picDlg:not([hidden])');
  assert.equal(await game.$eval('#picBig', (i) => i.src), pic);
  assert.deepEqual(await axeFindings(game), []);
  await game.tap('#picBig');
  await game.waitForSelector('#picDlg', { state: 'hidden' });
  // Team 2 starts one station further on: its clue has no picture.
  await game.tap('#homeBtn');
  await game.tap('[data-team="1"]');
  await game.waitForSelector('.clue-card');
  assert.equal(await game.$eval('.clue-card p', (p) => p.textContent), 'רמז 2');
  assert.equal(await game.$$eval('.clue-pic', (l) => l.length), 0);
  assert.deepEqual(errors, []);
  await phone.close();

  // The Word kit: the picture under every clue that leads to the first station (one per
  // team) and small in the guide, stored as the very bytes of the picture.
  await tick(page, 'clues');
  await page.click('#docxBtn');
  const docx = await until(() => files().find((n) => n.endsWith('.docx')), 'the Word file');
  const dir = fs.mkdtempSync(path.join(hunt.dir, 'docx-'));
  execFileSync('unzip', ['-q', path.join(out, docx), '-d', dir]);
  // (The kit's own drawings are PNG; the place's picture is the only JPEG.)
  const media = fs.readdirSync(path.join(dir, 'word', 'media')).filter((m) => m.endsWith('.jpg')).sort();
  assert.deepEqual(media, ['pic1.jpg', 'pic2.jpg', 'pic3.jpg']);
  const want = Buffer.from(pic.slice(pic.indexOf(',') + 1), 'base64');
  for (const m of media) assert.ok(fs.readFileSync(path.join(dir, 'word', 'media', m)).equals(want), m);

  // The kit's PDF, printed from the print window's page as the PDF output prints it (the
  // stand-in browser of the tests writes none), holds the picture once per place it stands:
  // the kit's own drawings are vector, so every picture the PDF lists is the place's.
  const kits = hunt.windows().filter((a) => a.includes('/kit?')).length;
  await page.click('#printBtn');
  const kit = await until(() => hunt.windows().filter((a) => a.includes('/kit?'))[kits], 'the print window');
  const paper = await browser.newPage();
  await paper.goto(kit.replace('auto=1&', ''));
  await paper.waitForSelector('.cpic');
  assert.equal(await paper.$$eval('.cards .cpic', (l) => l.filter((i) => i.complete && i.naturalWidth === 640).length), 2);
  const pdf = path.join(dir, 'kit.pdf');
  fs.writeFileSync(pdf, await paper.pdf({ preferCSSPageSize: true, printBackground: true }));
  await paper.close();
  const list = execFileSync('pdfimages', ['-list', pdf], { encoding: 'utf8' }).trim().split('\n').slice(2);
  assert.equal(list.length, 3, 'the guide and one card per team');
  assert.ok(list.every((l) => / 640 +480 /.test(l)), list.join('\n'));
  assert.deepEqual(page.errors, []);
  await page.close();
});
