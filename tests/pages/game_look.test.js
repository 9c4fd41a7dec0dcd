// The game window as a person meets it, in two designs, on a phone and on a desktop:
// axe-core over every screen (no serious or critical finding; on a desktop, where only the
// organiser's screen differs in more than width, over that one), and a screenshot of each
// screen in build/screens/ for a person to look at.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { startHunt, launchBrowser, axeFindings } = require('./harness');
const { sample, small, packed, facts, playAddress } = require('./game_hunts');

const SHOTS = path.join(__dirname, '..', '..', 'build', 'screens');
const SIZES = [
  { name: 'phone', viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, axe: ['intro', 'clue', 'task', 'finished', 'organiser', 'dialog'] },
  { name: 'desktop', viewport: { width: 1280, height: 800 }, axe: ['organiser'] },
];
const HUNTS = [
  { name: 'chanukah', hunt: sample(), team: 1 },
  { name: 'kids', hunt: small({ theme: 'kids', teams: [{ name: 'הצהובים', color: '#ffd23f' }, { name: 'השחורים', color: '#111111' }] }), team: 0 },
];

test('game window look and accessibility', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); hunt.stop(); });
  fs.mkdirSync(SHOTS, { recursive: true });

  for (const h of HUNTS) {
    const address = await playAddress(hunt, packed(h.hunt));
    const f = facts(h.hunt);
    const i = f.route(h.team)[0];
    for (const size of SIZES) {
      await t.test(`${h.name} on a ${size.name}`, async () => {
        const ctx = await browser.newContext({ viewport: size.viewport, isMobile: size.isMobile, hasTouch: size.hasTouch });
        const page = await ctx.newPage();
        await page.emulateMedia({ reducedMotion: 'reduce' });
        await page.goto(address);
        const findings = {};
        const look = async (view) => {
          await page.screenshot({ path: path.join(SHOTS, `game-${h.name}-${size.name}-${view}.png`), fullPage: true });
          if (size.axe.includes(view)) findings[view] = await axeFindings(page);
        };
        await look('intro');
        await page.click(`[data-team="${h.team}"]`);
        await page.fill('#code', '999');
        await page.press('#code', 'Enter');
        await look('clue');
        await page.fill('#code', f.codes.stations[i]);
        await page.press('#code', 'Enter');
        await look('task');
        await page.evaluate(() => {
          // Straight to the treasure: the stored record of a team that has done every station.
          const key = Object.keys(localStorage).find((k) => /:t\d$/.test(k));
          const p = JSON.parse(localStorage.getItem(key));
          Object.assign(p, { step: 99, phase: 'clue', letters: { 0: 'ס', 2: 'ב' }, finished: p.start + 754000 });
          localStorage.setItem(key, JSON.stringify(p));
        });
        await page.click('#homeBtn');
        await page.click(`[data-team="${h.team}"]`);
        await look('finished');
        await page.click('#homeBtn');
        await page.click('[data-act="org"]');
        await page.click('[data-act="ostart"]');
        await page.click('[data-fin="0"]');
        await page.click('.secret summary');
        await look('organiser');
        await page.click('[data-act="ostart"]');
        await look('dialog');
        assert.deepEqual(findings, Object.fromEntries(size.axe.map((v) => [v, []])));
        await ctx.close();
      });
    }
  }
});
