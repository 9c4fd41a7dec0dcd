// Every program window that is hidden for long keeps the program alive: Chromium slows the
// timers of a hidden page to about one wake-up a minute, slower than the host's 45 seconds
// without contact, so /alive must keep its pace from somewhere that isn't slowed. The editor,
// game and kit windows are hidden together behind another tab and each is watched on its
// own. Here the slowing starts after 10 seconds instead of minutes, and the program's limits
// run at 0.4 of their length (18 seconds without contact instead of 45), so 20 slowed seconds
// are as telling as 50 would be at full length.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startHunt, launchPlainBrowser, waitFor } = require('./harness');
const { sample, packed } = require('./game_hunts');

// Chromium starts slowing a hidden page's timers after a grace time (made short here where
// the build honours it, else about a minute), then wakes the page once a minute.
const THROTTLING = ['--enable-features=IntensiveWakeUpThrottling:grace_period_seconds/10',
  '--disable-features=QuickIntensiveWakeUpThrottlingAfterLoading'];
const TIME_SCALE = 0.4;
const SLOWED_WITHIN_MS = 180000;
const SLOWED_FOR_MS = 20000; // longer than the host waits without contact (45 s x 0.4)
const HELD_BACK_MS = 12000; // the page's 5 s timer this late has been slowed
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The address of the window the program opens next for a job posted to `route`.
async function jobWindow(hunt, route, body) {
  const before = hunt.windows().length;
  const res = await hunt.api(route, body);
  assert.equal(res.status, 200);
  return waitFor(() => hunt.windows()[before], 'a window for ' + route);
}

test('hidden editor, game and kit windows keep the program alive', async (t) => {
  const hunt = await startHunt({ env: { HUNT_TIME_SCALE: String(TIME_SCALE) } });
  await hunt.api('/api/accept', {});
  const { context, stop } = await launchPlainBrowser(THROTTLING);
  t.after(async () => { stop(); await hunt.stop(); });

  const editor = context.pages()[0];
  await editor.goto(hunt.base + '/');
  await editor.waitForFunction(() => document.getElementById('title').value);
  const game = await context.newPage();
  await game.goto(await jobWindow(hunt, '/api/play', { data: packed(sample()) }));
  // The kit window as the PDF output loads it, without printing itself.
  const kit = await context.newPage();
  await kit.goto((await jobWindow(hunt, '/api/print', { data: require('../fixtures/sample_hunt.json'), parts: null }))
    .replace('auto=1&', ''));
  const windows = { editor, game, kit };
  const alive = {};
  for (const [name, page] of Object.entries(windows)) {
    alive[name] = [];
    page.on('request', (r) => { if (new URL(r.url()).pathname === '/alive') alive[name].push(Date.now()); });
    // A timer of the page itself shows what the browser does to the page's timers.
    await page.evaluate(() => {
      window.ticks = [];
      setInterval(() => window.ticks.push(Date.now()), 5000);
    });
  }

  const other = await context.newPage();
  await other.goto('data:text/html,<p>another tab</p>');
  for (const page of Object.values(windows)) assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
  const hiddenAt = Date.now();
  // Wait until every page's own timer has been held back, proof that the slowing is on.
  const slowedAt = {};
  while (Object.keys(slowedAt).length < 3 && Date.now() - hiddenAt < SLOWED_WITHIN_MS) {
    await sleep(1000);
    for (const [name, page] of Object.entries(windows)) {
      const last = await page.evaluate(() => window.ticks[window.ticks.length - 1] || 0);
      if (!slowedAt[name] && last && Date.now() - last > HELD_BACK_MS) slowedAt[name] = last;
    }
  }
  assert.deepEqual(Object.keys(slowedAt).sort(), ['editor', 'game', 'kit'],
    'Chromium never slowed every hidden page, so this run proves nothing');
  const latest = Math.max(...Object.values(slowedAt));
  await sleep(Math.max(0, latest + SLOWED_FOR_MS - Date.now()));

  const gaps = (times) => times.slice(1).map((x, i) => Math.round((x - times[i]) / 1000));
  for (const [name, page] of Object.entries(windows)) {
    const ticks = await page.evaluate(() => window.ticks);
    const during = alive[name].filter((x) => x >= hiddenAt - 5000);
    t.diagnostic(`${name}: page timer gaps (s): ${gaps(ticks).join(' ')}`);
    t.diagnostic(`${name}: /alive gaps while hidden (s): ${gaps(during).join(' ')}`);
    const slowed = during.filter((x) => x > slowedAt[name]);
    assert.ok(slowed.length >= SLOWED_FOR_MS / 5000 - 2, `${name}: only ${slowed.length} /alive requests while slowed`);
    assert.ok(Math.max(...gaps(during)) <= 12, `${name}: no long pause between /alive requests`);
    assert.ok(Date.now() - during[during.length - 1] < 12000, `${name}: /alive still going at the end`);
  }
  assert.ok(hunt.alive(), 'the program is still running');
  const res = await fetch(`${hunt.base}/api/ping`, { headers: { 'X-Token': hunt.token } });
  assert.equal(res.status, 200);
});
