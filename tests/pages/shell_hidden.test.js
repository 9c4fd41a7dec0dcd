// A program window that is hidden for long keeps the program alive: Chromium slows the timers
// of a hidden page to about one wake-up a minute, slower than the host's 45 seconds without
// contact, so /alive must keep its pace from somewhere that isn't slowed. Here the slowing
// starts after 10 seconds instead of minutes, and the program's limits run at 0.4 of their
// length (18 seconds without contact instead of 45), so 20 slowed seconds are as telling as
// 50 would be at full length.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { startHunt, launchPlainBrowser } = require('./harness');

// Chromium starts slowing a hidden page's timers after a grace time (made short here where
// the build honours it, else about a minute), then wakes the page once a minute.
const THROTTLING = ['--enable-features=IntensiveWakeUpThrottling:grace_period_seconds/10',
  '--disable-features=QuickIntensiveWakeUpThrottlingAfterLoading'];
const TIME_SCALE = 0.4;
const SLOWED_WITHIN_MS = 180000;
const SLOWED_FOR_MS = 20000; // longer than the host waits without contact (45 s x 0.4)
const HELD_BACK_MS = 12000; // the page's 5 s timer this late has been slowed
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

test('a hidden window keeps the program alive', async (t) => {
  const hunt = await startHunt({ env: { HUNT_TIME_SCALE: String(TIME_SCALE) } });
  await hunt.api('/api/accept', {});
  const { context, stop } = await launchPlainBrowser(THROTTLING);
  t.after(async () => { stop(); await hunt.stop(); });
  const alive = [];
  context.on('request', (r) => { if (new URL(r.url()).pathname === '/alive') alive.push(Date.now()); });

  const page = context.pages()[0];
  await page.goto(hunt.base + '/');
  await page.waitForTimeout(300);
  // The page's own script starts Base once it has one; until then the test does.
  await page.evaluate(() => {
    if (!performance.getEntriesByType('resource').some((e) => e.name.endsWith('/api/state'))) Base.start('');
    // A timer of the page itself shows what the browser does to the page's timers.
    window.ticks = [];
    setInterval(() => window.ticks.push(Date.now()), 5000);
  });

  const other = await context.newPage();
  await other.goto('data:text/html,<p>another tab</p>');
  assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
  const hiddenAt = Date.now();
  // Wait until the page's own timer has been held back, proof that the slowing is on.
  let slowedAt = 0;
  while (!slowedAt && Date.now() - hiddenAt < SLOWED_WITHIN_MS) {
    await sleep(1000);
    const last = await page.evaluate(() => window.ticks[window.ticks.length - 1] || 0);
    if (last && Date.now() - last > HELD_BACK_MS) slowedAt = last;
  }
  assert.ok(slowedAt, 'Chromium never slowed the hidden page, so this run proves nothing');
  await sleep(Math.max(0, slowedAt + SLOWED_FOR_MS - Date.now()));
  const ticks = await page.evaluate(() => window.ticks);

  const gaps = (times) => times.slice(1).map((x, i) => Math.round((x - times[i]) / 1000));
  const during = alive.filter((x) => x >= hiddenAt - 5000);
  t.diagnostic(`page timer gaps (s): ${gaps(ticks).join(' ')}`);
  t.diagnostic(`/alive gaps while hidden (s): ${gaps(during).join(' ')}`);
  const slowed = during.filter((x) => x > slowedAt);
  assert.ok(slowed.length >= SLOWED_FOR_MS / 5000 - 2, `only ${slowed.length} /alive requests while the page was slowed`);
  assert.ok(Math.max(...gaps(during)) <= 12, 'no long pause between /alive requests');
  assert.ok(Date.now() - during[during.length - 1] < 12000, '/alive still going at the end');
  assert.ok(hunt.alive(), 'the program is still running');
  const res = await fetch(`${hunt.base}/api/ping`, { headers: { 'X-Token': hunt.token } });
  assert.equal(res.status, 200);
});
