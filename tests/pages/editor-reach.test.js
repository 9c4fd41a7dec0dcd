// The editor within reach at the program's own window sizes: the outputs visible and not
// covered (by the signature or the message strip), the header on one row, a short message
// with its × beside it, and a route map whose labels never overlap, at every number of
// stations. Set SHOTS to a folder to keep screenshots.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { startHunt, launchBrowser } = require('./harness');
const h = require('./editor-helpers');
const { largestHunt } = require('../../bench/largest_hunt.js');

const OUTPUTS = ['playBtn', 'exportBtn', 'printBtn', 'pdfBtn', 'docxBtn'];

// What the person would hit at the middle and the corners of each output button, and
// whether the button lies inside the window.
function outputsInReach(page) {
  return page.evaluate((ids) => ids.map((id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    const inside = r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth;
    // The middle, and the ends of the rounded button inside its curves.
    const mx = r.left + r.width / 2;
    const my = r.top + r.height / 2;
    const spots = [[mx, my], [r.left + r.height / 2, my], [r.right - r.height / 2, my], [mx, r.top + 4], [mx, r.bottom - 4]];
    const hits = spots.every(([x, y]) => {
      const e = document.elementFromPoint(x, y);
      return e && e.closest('button') && e.closest('button').id === id;
    });
    return { id, inside, hits };
  }), OUTPUTS);
}

// Every visible control in the window that the signature badge lies on.
function underSignature(page) {
  return page.evaluate(() => {
    const s = document.querySelector('.sig a').getBoundingClientRect();
    return Array.from(document.querySelectorAll('main button, main input, main textarea, main summary'))
      .filter((el) => {
        const r = el.getBoundingClientRect();
        return r.width && r.bottom > 0 && r.top < innerHeight && r.left < s.right && s.left < r.right && r.top < s.bottom && s.top < r.bottom;
      }).map((el) => el.id || el.getAttribute('data-f') || el.tagName);
  });
}

test('the outputs are in reach at every window size of the program', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });

  for (const [width, height] of [[1400, 900], [1280, 800], [1024, 700]]) {
    await t.test(`${width} x ${height}`, async () => {
      const page = await h.openEditor(browser, hunt, { viewport: { width, height } });
      const wide = width >= 1050;
      for (const [what, d] of [['the sample', null], ['the largest hunt', largestHunt()]]) {
        if (d) await h.loadHunt(page, d);
        await page.evaluate(() => scrollTo(0, 0));
        const header = await page.evaluate(() => {
          const tops = Array.from(document.querySelectorAll('.top button')).map((b) => Math.round(b.getBoundingClientRect().top));
          return { rows: new Set(tops).size, height: document.querySelector('.top').getBoundingClientRect().height };
        });
        assert.equal(header.rows, 1, `${what}: the header's buttons stand in one row`);
        assert.ok(header.height < 90, `${what}: the header stays one row high (${header.height})`);
        if (wide) {
          for (const o of await outputsInReach(page)) assert.ok(o.inside && o.hits, `${what}: ${o.id} in sight at the top`);
          await page.evaluate(() => scrollTo(0, document.documentElement.scrollHeight));
          for (const o of await outputsInReach(page)) assert.ok(o.inside && o.hits, `${what}: ${o.id} in sight at the bottom`);
          const side = await page.evaluate(() => {
            const s = document.querySelector('.side');
            return { scrolls: s.scrollHeight > s.clientHeight + 1, overflow: getComputedStyle(s).overflowY };
          });
          assert.ok(!side.scrolls && side.overflow === 'visible', `${what}: the side column has no scroll bar of its own`);
        } else {
          // One column: the outputs come before the stations.
          const order = await page.evaluate(() => {
            const play = document.getElementById('playBtn');
            const st = document.getElementById('sts');
            return play.compareDocumentPosition(st) & Node.DOCUMENT_POSITION_FOLLOWING ? 'before' : 'after';
          });
          assert.equal(order, 'before', `${what}: the outputs come before the stations`);
          const stationsTop = await page.evaluate(() => document.getElementById('sts').getBoundingClientRect().top + scrollY);
          const docxBottom = await page.evaluate(() => document.getElementById('docxBtn').getBoundingClientRect().bottom + scrollY);
          assert.ok(docxBottom < stationsTop, `${what}: the outputs stand above the first station`);
          await page.evaluate(() => document.getElementById('folderBtn').scrollIntoView({ block: 'end' }));
          for (const o of await outputsInReach(page)) assert.ok(o.inside && o.hits, `${what}: ${o.id} reached`);
        }
        for (const y of [0, 600, 1e6]) {
          await page.evaluate((top) => scrollTo(0, top), y);
          assert.deepEqual(await underSignature(page), [], `${what}: the signature covers no control (scrolled to ${y})`);
        }
      }

      // A message after an output, with its button, covers none of them.
      await h.loadHunt(page, h.readyHunt(3));
      await page.evaluate(() => scrollTo(0, 0));
      if (!wide) await page.evaluate(() => document.getElementById('folderBtn').scrollIntoView({ block: 'end' }));
      await page.click('#docxBtn');
      await h.toastSays(page, 'קובץ ה-Word נשמר בתיקייה "dod ev ivadid".');
      for (const o of await outputsInReach(page)) assert.ok(o.hits, `${o.id} is not under the message`);
      if (process.env.SHOTS) await page.screenshot({ path: path.join(process.env.SHOTS, `editor-reach-${width}.png`) });

      // A short message keeps its × on its own row.
      await page.evaluate(() => Base.toast('נשמר ב"החיפושים שלי".'));
      const rows = await page.evaluate(() => {
        const a = document.getElementById('toastText').getBoundingClientRect();
        const x = document.getElementById('toastX').getBoundingClientRect();
        return { text: a.top + a.height / 2, x: x.top + x.height / 2, height: document.getElementById('toast').getBoundingClientRect().height };
      });
      assert.ok(Math.abs(rows.text - rows.x) < 4 && rows.height < 60, `one row: ${JSON.stringify(rows)}`);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

// The label rectangles and circles of the route map as the page draws them.
function mapShapes(page) {
  return page.evaluate(() => {
    const svg = document.querySelector('#prevMap svg');
    const m = svg.getScreenCTM();
    const labels = Array.from(svg.querySelectorAll('text.lbl')).map((t) => {
      const r = t.getBoundingClientRect();
      return { text: t.textContent, l: r.left, r: r.right, t: r.top, b: r.bottom };
    });
    const circles = Array.from(svg.querySelectorAll('circle')).map((c) => {
      const r = c.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2, r: (Number(c.getAttribute('r')) + 1.25) * m.a };
    });
    const box = svg.getBoundingClientRect();
    return { labels, circles, box: { l: box.left, r: box.right, t: box.top, b: box.bottom } };
  });
}

const meets = (a, b) => a.l < b.r - 0.5 && b.l < a.r - 0.5 && a.t < b.b - 0.5 && b.t < a.b - 0.5;
function touchesCircle(a, c) {
  const dx = Math.max(a.l - c.x, 0, c.x - a.r);
  const dy = Math.max(a.t - c.y, 0, c.y - a.b);
  return dx * dx + dy * dy < c.r * c.r - 0.5;
}

const PLACES = ['המקרר', 'ארון הספרים', 'מתחת לשולחן בסלון', 'ליד החנוכייה', 'ארון הנעליים', 'סל הכביסה',
  'מאחורי הווילון הכחול בחדר השינה של ההורים', 'בתוך העציץ הגדול', 'מדף', 'ליד הדלת האחורית', 'תחת הכרית', 'במגירה של סבא וסבתא'];

test('the route map stays readable from 1 to 12 stations', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });
  const page = await h.openEditor(browser, hunt);

  for (const [name, places, treasure] of [
    ['ordinary places', PLACES, 'מגירת המטבח העליונה'],
    ['the longest places', largestHunt().stations.map((s) => s.place), 'בארון '.repeat(13).trim()],
  ]) {
    for (let n = 1; n <= 12; n++) {
      const d = h.readyHunt(n, { order: 'same' });
      d.stations.forEach((s, i) => { s.place = places[i]; });
      d.treasure.place = treasure;
      await h.loadHunt(page, d);
      const { labels, circles, box } = await mapShapes(page);
      const at = `${name}, ${n} stations`;
      assert.equal(circles.length, n + 1, `${at}: the start and every station have a circle`);
      assert.equal(labels[0].text, 'התחלה', `${at}: the start is labelled`);
      assert.ok(treasure.startsWith(labels[1].text.replace(/…$/, '')), `${at}: the treasure is labelled`);
      for (let i = 0; i < labels.length; i++) {
        const a = labels[i];
        assert.ok(a.l >= box.l - 0.5 && a.r <= box.r + 0.5 && a.t >= box.t - 0.5 && a.b <= box.b + 0.5, `${at}: "${a.text}" inside the map`);
        for (let j = i + 1; j < labels.length; j++) assert.ok(!meets(a, labels[j]), `${at}: "${a.text}" and "${labels[j].text}" overlap`);
        for (const c of circles) assert.ok(!touchesCircle(a, c), `${at}: "${a.text}" lies on a circle`);
      }
      // Each station label is its place, or whole words of it and an ellipsis.
      for (const l of labels.slice(2)) {
        const full = places.find((p) => p === l.text || (l.text.endsWith('…') && (p + ' ').startsWith(l.text.slice(0, -1) + ' ')));
        assert.ok(full, `${at}: "${l.text}" is cut at a word end`);
      }
      if (n === 5 || n === 8 || n === 12) assert.ok(labels.length >= n + 2 - Math.floor(n / 4), `${at}: most stations keep a label (${labels.length - 2})`);
      if (process.env.SHOTS && (n === 5 || n === 8 || n === 12)) {
        await (await page.$('#prev')).screenshot({ path: path.join(process.env.SHOTS, `map-${name.split(' ')[1]}-${n}.png`) });
      }
    }
  }
  assert.deepEqual(page.errors, []);
});
