// The phone game file in a child's hand: opened from file:// at three phone sizes (upright
// and on its side), touch, 3x density. On every screen (intro, clue, task, treasure,
// organiser, the confirmation dialog) each control is at least 44 x 44 CSS px and is what a
// tap at its centre lands on (nothing, the signature badge included, lies over it); axe-core
// finds nothing of any impact; a screenshot of each lands in build/screens/ to be looked at.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { startHunt, launchBrowser } = require('./harness');
const { sample, packed, facts, openOrg } = require('./game_hunts');

const SHOTS = path.join(__dirname, '..', '..', 'build', 'screens');
const AXE = require.resolve('axe-core');
const PHONES = [
  { name: '360x640', viewport: { width: 360, height: 640 } },
  { name: '390x844', viewport: { width: 390, height: 844 } },
  { name: '844x390', viewport: { width: 844, height: 390 } },
].map((p) => ({ ...p, deviceScaleFactor: 3, isMobile: true, hasTouch: true }));

// Eight teams with long names, a Latin code: the crowded case.
function crowded() {
  const h = sample(99);
  h.code = 'PIZZA';
  h.teams = ['האריות האמיצים', 'הנמרים', 'הפילים הכחולים', 'הדובים', 'השועלים', 'הנשרים', 'הדולפינים', 'הצבאים']
    .map((name, i) => ({ name, color: ['#e94f4f', '#2f7fe8', '#27ae60', '#f39c12', '#8e44ad', '#16a085', '#d35400', '#111111'][i] }));
  return h;
}

// Every control on the page that a person can reach, with what a tap at its centre meets
// once it is scrolled into view at the nearest edge (the worst place it can stand).
function controls(page, within) {
  return page.evaluate((sel) => {
    const root = sel ? document.querySelector(sel) : document;
    const all = root.querySelectorAll('button, input, summary, a[href], select, textarea');
    return Array.from(all).filter((el) => el.getClientRects().length > 0).map((el) => {
      el.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const r = el.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      const name = el.id || el.getAttribute('data-act') || el.getAttribute('aria-label') || el.textContent.trim().slice(0, 24);
      return { name, w: Math.round(r.width * 10) / 10, h: Math.round(r.height * 10) / 10, hit: !!hit && (hit === el || el.contains(hit)),
        over: hit && !(hit === el || el.contains(hit)) ? hit.className || hit.tagName : '' };
    });
  }, within);
}

// Controls that any part of the signature badge lies over, at every scroll position of the
// page from top to bottom in steps of an eighth of the window.
function underBadge(page, within) {
  return page.evaluate((sel) => {
    const badge = document.querySelector('.sig a').getBoundingClientRect();
    const scrollers = [document.scrollingElement, ...document.querySelectorAll('.scroller')];
    const found = new Set();
    const check = () => {
      const root = sel ? document.querySelector(sel) : document;
      for (const el of root.querySelectorAll('button, input, summary, a[href]')) {
        if (el.closest('.sig') || !el.getClientRects().length) continue;
        // Only the part of it that shows: a scrolling area clips what lies beyond its edges.
        const r = el.getBoundingClientRect().toJSON();
        const clip = el.closest('.scroller');
        if (clip) {
          const c = clip.getBoundingClientRect();
          Object.assign(r, { top: Math.max(r.top, c.top), bottom: Math.min(r.bottom, c.bottom),
            left: Math.max(r.left, c.left), right: Math.min(r.right, c.right) });
        }
        const hit = r.right > badge.left && r.left < badge.right && r.bottom > badge.top && r.top < badge.bottom;
        if (hit) found.add(el.id || el.getAttribute('data-act') || el.textContent.trim().slice(0, 24));
      }
    };
    for (const s of scrollers) {
      for (let y = 0; ; y += innerHeight / 8) {
        s.scrollTop = y;
        check();
        if (s.scrollTop < y || s.scrollHeight <= s.clientHeight) break;
      }
      s.scrollTop = 0;
    }
    return Array.from(found);
  }, within);
}

async function axeAll(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.addScriptTag({ path: AXE });
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return result.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

test('the phone file fits phones and fingers', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  // The phone file plays from file:// and never asks the program; a walk through every
  // screen at three sizes can outlast the watchdog's 45 seconds, so the program is kept
  // alive as a window would.
  const keep = setInterval(() => fetch(`${hunt.base}/alive`).catch(() => {}), 5000);
  t.after(async () => { clearInterval(keep); await browser.close(); hunt.stop(); });
  fs.mkdirSync(SHOTS, { recursive: true });

  for (const [label, h, team] of [['sample', sample(), 1], ['crowded', crowded(), 7]]) {
    const res = await hunt.api('/api/export', { name: label, data: packed(h) });
    const file = (await res.json()).path;
    const f = facts(h);
    for (const phone of PHONES) {
      await t.test(`${label} at ${phone.name}`, async () => {
        const ctx = await browser.newContext(phone);
        const page = await ctx.newPage();
        await page.emulateMedia({ reducedMotion: 'reduce' });
        const errors = [];
        page.on('pageerror', (e) => errors.push(String(e)));
        await page.goto(pathToFileURL(file).href);
        const bad = {};
        const look = async (view, within) => {
          await page.evaluate(() => document.querySelector('.scroller').scrollTo(0, 0));
          await page.screenshot({ path: path.join(SHOTS, `fit-${label}-${phone.name}-${view}.png`) });
          const list = await controls(page, within);
          const wrong = list.filter((c) => !c.hit || c.w < 44 || c.h < 44);
          const covered = await underBadge(page, within);
          const axe = await axeAll(page);
          if (wrong.length || axe.length || covered.length) bad[view] = { wrong, covered, axe };
          return list;
        };
        const intro = await look('intro');
        assert.ok(intro.some((c) => c.name === (h.teams[0].name)), 'the team buttons are controls of the intro');
        // The first team buttons stand in the first view, whatever the phone's position.
        const firstTeam = await page.$eval('[data-team="0"]', (b) => b.getBoundingClientRect().bottom);
        assert.ok(firstTeam <= phone.viewport.height, `first team button ends at ${firstTeam}`);

        await page.tap(`[data-team="${team}"]`);
        await look('clue');
        const i = f.route(team)[0];
        await page.fill('#code', f.codes.stations[i]);
        await page.tap('[data-act="code"]');
        await look('task');
        await page.evaluate(() => {
          const key = Object.keys(localStorage).find((k) => /:t\d$/.test(k));
          const p = JSON.parse(localStorage.getItem(key));
          Object.assign(p, { step: 99, phase: 'clue', letters: { 0: 'x', 2: 'y' }, finished: p.start + 754000 });
          localStorage.setItem(key, JSON.stringify(p));
        });
        await page.tap('#homeBtn');
        await page.tap(`[data-team="${team}"]`);
        await look('treasure');
        await page.tap('#homeBtn');
        await page.tap('[data-act="org"]');
        await look('door');
        await openOrg(page, h, (sel) => page.tap(sel));
        await page.tap('[data-act="ostart"]');
        await page.tap('[data-fin="0"]');
        await page.tap('.secret summary');
        await look('organiser');
        await page.tap('[data-act="ostart"]');
        await look('dialog', '#askDlg');
        assert.deepEqual(bad, {});
        assert.deepEqual(errors, []);
        await ctx.close();
      });
    }
  }
});
