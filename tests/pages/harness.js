// Page-test harness: starts the real executable on a port of its own with temporary
// folders (browser and opener replaced by a do-nothing command), and launches Debian's
// Chromium headless through playwright-core.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { get, waitFor, freePort, spawnOwn } = require('./starter');

// The names in a folder, sorted; none when it does not exist (yet).
function listFolder(dir) {
  return fs.existsSync(dir) ? fs.readdirSync(dir).sort() : [];
}

// Starts the program; resolves with { port, token, dir, stop }. With opts.dir it starts again
// on the folders of an earlier run (stopped with stop({ keep: true })), as after a restart;
// opts.env adds to the program's environment (the maker's site, for example); opts.args are
// the program's arguments (a hunt file's path).
async function startHunt(opts = {}) {
  const dir = opts.dir || fs.mkdtempSync(path.join(os.tmpdir(), 'hunt-page-'));
  // The browser is a recorder: each window the program opens is written down as its --app address.
  fs.mkdirSync(`${dir}/rec`, { recursive: true });
  fs.writeFileSync(`${dir}/browser.sh`,
    `#!/bin/sh\nexec 2>/dev/null\nf=${dir}/rec/win.$(date +%s%N).$$\nprintf '%s\\n' "$@" > "$f.tmp" && mv "$f.tmp" "$f"\n`, { mode: 0o755 });
  const { child, port, token, instance } = await spawnOwn({
    PATH: '/usr/bin:/bin', HOME: dir, XDG_CONFIG_HOME: `${dir}/config`, XDG_DATA_HOME: `${dir}/data`,
    XDG_DOCUMENTS_DIR: `${dir}/docs`, HUNT_BROWSER: `${dir}/browser.sh`, HUNT_OPENER: '/bin/true',
    ...opts.env,
  }, { args: opts.args || [] });
  return {
    instance,
    port, token, dir, base: `http://127.0.0.1:${port}`,
    windows() {
      return listFolder(`${dir}/rec`).filter((n) => !n.endsWith('.tmp'))
        .map((n) => fs.readFileSync(`${dir}/rec/${n}`, 'utf8').split('\n')[0].replace(/^--app=/, ''));
    },
    api(route, body) {
      return fetch(`http://127.0.0.1:${port}${route}`, { method: 'POST', headers: { 'X-Token': token }, body: JSON.stringify(body) });
    },
    alive() { return child.exitCode === null && child.signalCode === null; },
    stop({ keep = false } = {}) {
      child.kill('SIGKILL');
      if (!keep) fs.rmSync(dir, { recursive: true, force: true });
      return new Promise((r) => (child.exitCode !== null || child.signalCode !== null ? r() : child.once('exit', r)));
    },
  };
}

function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1 , EXCLUDE localhost'],
  });
}

// Debian's Chromium started by hand and reached over its debugging port, so that it behaves
// as a person's browser: hidden pages are hidden and their timers slowed (the usual launch
// keeps every page visible and unthrottled). `flags` are added to its command line.
async function launchPlainBrowser(flags = []) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hunt-chromium-'));
  const child = spawn(process.env.CHROMIUM || '/usr/bin/chromium', ['--headless', '--no-sandbox', '--no-first-run',
    '--disable-gpu', '--disable-sync', '--disable-component-update', '--disable-background-networking',
    '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1', '--remote-debugging-port=0',
    `--user-data-dir=${dir}`, ...flags, 'about:blank'], { stdio: 'ignore', detached: true });
  const stop = () => {
    try { process.kill(-child.pid, 'SIGKILL'); } catch (e) { /* gone */ }
    fs.rmSync(dir, { recursive: true, force: true });
  };
  let port;
  try {
    port = await waitFor(() => listFolder(dir).includes('DevToolsActivePort') &&
      fs.readFileSync(`${dir}/DevToolsActivePort`, 'utf8').split('\n')[0], 'chromium to start', 30000, 50);
  } catch (e) {
    stop();
    throw e;
  }
  const browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`, { noDefaults: true });
  return { browser, context: browser.contexts()[0], stop };
}

// Opens the editor page, which starts Base from the state it came with as its script runs,
// as a window starts. Every API call the page makes is written down, with its parsed body,
// in `calls`, and the path of each one that has finished (answered or failed) in `done`.
async function openBase(browser, hunt, { viewport = { width: 1400, height: 900 }, before } = {}) {
  const page = await browser.newPage({ viewport });
  const calls = [];
  const done = [];
  const finished = (r) => { const u = new URL(r.url()); if (u.pathname.startsWith('/api/')) done.push(u.pathname); };
  page.on('requestfinished', finished);
  page.on('requestfailed', finished);
  page.on('request', (r) => {
    const u = new URL(r.url());
    if (!u.pathname.startsWith('/api/')) return;
    let body;
    try { body = JSON.parse(r.postData() || 'null'); } catch (e) { body = r.postData(); }
    calls.push({ path: u.pathname, method: r.method(), token: r.headers()['x-token'], body });
  });
  if (before) await before(page);
  await page.goto(hunt.base + '/');
  await page.waitForFunction(() => document.readyState === 'complete');
  return { page, calls, done };
}

// The serious and critical accessibility findings of axe-core on the page as it stands.
async function axeFindings(page) {
  if (!(await page.evaluate(() => typeof axe === 'object'))) await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const res = await page.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
  return res.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

module.exports = { spawnOwn, startHunt, launchBrowser, launchPlainBrowser, get, openBase, axeFindings, waitFor, listFolder, freePort };
