/* The window a person waits for: from the exec of the program to the editor with its hunt in
 * the form, beside the time the same Chromium takes from its own exec to show a blank app
 * window of a one-element page. The two are run in turn, under a virtual display (xvfb-run
 * when no display is set), each with a warm profile of its own (one run of each first, not
 * counted), and with the same window flags the program gives its windows.
 *
 * Both ends are read from clocks of the same machine: the start is taken here just before
 * the exec; the end in the page, as wall time (performance.timeOrigin + startTime):
 *   blank page  its first contentful paint;
 *   editor      the first presentation of the route map's title, which the page writes
 *               from the hunt in the same update as the form (its element timing).
 * The browser is reached over its debugging port only after the fact, so attaching costs
 * neither side anything. Prints the medians, their ratio (goal at most 1.1), the same blank
 * page served from a running loopback server (as the editor is, through the browser's
 * network service, which a data: address never starts) and the editor's ratio to it, where the
 * editor's time went, and the start of the program to its first answer beside the same for
 * a minimal Go net/http server when `go` is installed (goal at most 0.75). Asserts nothing.
 *
 *   node bench/window_bench.js [runs]   (12 runs each; build/tovrel-hunt, or HUNT_EXE)
 */
'use strict';
const { spawn, spawnSync, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const http = require('node:http');
const pages = path.join(__dirname, '..', 'tests', 'pages');
const { chromium } = require(path.join(pages, 'node_modules', 'playwright-core'));
const { EXE, freePort, spawnOwn, waitFor } = require(path.join(pages, 'starter.js'));

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const runs = Number(process.argv[2]) || 12;

if (!process.env.DISPLAY) {
  // A virtual display of its own, so windows are real windows that paint.
  const r = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1600x1000x24', process.execPath, __filename, ...process.argv.slice(2)],
    { stdio: 'inherit' });
  process.exit(r.status === null ? 1 : r.status);
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

// The flags of the program's own windows (src/host/desktop_linux.cpp), and a debugging port.
function windowFlags(address, profile, cdpPort) {
  const flags = [`--app=${address}`, `--user-data-dir=${profile}`, '--no-first-run', '--no-default-browser-check',
    '--disable-features=Translate', '--autoplay-policy=no-user-gesture-required', '--window-size=1400,900',
    `--remote-debugging-port=${cdpPort}`];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox', '--test-type');
  return flags;
}

// Connects to the browser at cdpPort and hands the first page whose address starts with
// `prefix` to `read`, then closes the browser.
async function readPage(cdpPort, prefix, read) {
  await waitFor(async () => {
    try { return (await fetch(`http://127.0.0.1:${cdpPort}/json/version`)).ok; } catch (e) { return false; }
  }, 'the browser\'s debugging port', 60000, 10);
  const browser = await chromium.connectOverCDP(`http://127.0.0.1:${cdpPort}`);
  try {
    const page = await waitFor(() => browser.contexts().flatMap((c) => c.pages()).find((p) => p.url().startsWith(prefix)),
      'the window', 60000, 10);
    return await read(page);
  } finally {
    // A browser reached over its port is only let go by close(): end it, and wait until its
    // port is gone, or the next start on the same profile would hand over to it.
    try {
      await (await browser.newBrowserCDPSession()).send('Browser.close');
    } catch (e) { /* already ending */ }
    await browser.close().catch(() => {});
    await waitFor(async () => {
      try { await fetch(`http://127.0.0.1:${cdpPort}/json/version`); return false; } catch (e) { return true; }
    }, 'the browser to end', 30000, 20);
  }
}

const fcp = (page) => page.waitForFunction(() => {
  const e = performance.getEntriesByName('first-contentful-paint')[0];
  return e && performance.timeOrigin + e.startTime;
}, null, { timeout: 60000 });

const BLANK = '<!DOCTYPE html><title>x</title><p>x</p>';

// A server of the blank page on the loopback, already running when its window starts: the
// window's page then comes the way the editor's does, through the browser's network
// service, which a data: address never starts. Resolves to its address.
function blankServer() {
  const server = http.createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    res.end(BLANK);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    server.unref();
    resolve(`http://127.0.0.1:${server.address().port}/`);
  }));
}

// One blank app window at the address (a data: one unless given), with a profile of its
// own: ms from exec to its first contentful paint, and to its navigation.
async function blankOnce(dir, address = `data:text/html,${BLANK}`) {
  const cdpPort = await freePort();
  const profile = `${dir}/blank-profile-${address.startsWith('data:') ? 'data' : 'http'}`;
  const t0 = performance.timeOrigin + performance.now();
  const child = spawn(CHROMIUM, windowFlags(address, profile, cdpPort), { stdio: 'ignore' });
  try {
    return await readPage(cdpPort, address.slice(0, 5), async (page) => {
      const painted = await (await fcp(page)).jsonValue();
      const navStart = await page.evaluate(() => performance.timeOrigin);
      return { total: painted - t0, parts: { navigation: navStart - t0, 'first paint': painted - t0 } };
    });
  } finally {
    child.kill('SIGKILL');
  }
}

// One start of the program: ms from exec to the editor with its hunt, and the parts.
async function editorOnce(dir, env, port) {
  const cdpPort = await freePort();
  fs.writeFileSync(`${dir}/browser.sh`, `#!/bin/sh\nexec ${CHROMIUM} --remote-debugging-port=${cdpPort} "$@"\n`, { mode: 0o755 });
  // The start is the program's exec: spawnOwn takes its own time just before it.
  const t0 = performance.timeOrigin + performance.now();
  const started = await spawnOwn(env, { port });
  try {
    return await readPage(cdpPort, `http://127.0.0.1:${started.port}/`, async (page) => {
      const painted = await (await fcp(page)).jsonValue();
      // The hunt is on screen when the route map's title, written from it in the same
      // update as the form, is first presented (its element timing, "route").
      const shown = await page.evaluate(() => new Promise((resolve, reject) => {
        setTimeout(() => reject(new Error('the route map\'s title was never shown')), 60000);
        new PerformanceObserver((list, observer) => {
          const e = list.getEntries().find((x) => x.identifier === 'route');
          if (e) { observer.disconnect(); resolve(performance.timeOrigin + e.renderTime); }
        }).observe({ type: 'element', buffered: true });
      }));
      const t = await page.evaluate(() => {
        const nav = performance.getEntriesByType('navigation')[0];
        const at = (ms) => performance.timeOrigin + ms;
        const state = performance.getEntriesByType('resource').find((e) => e.name.endsWith('/api/state'));
        return {
          navStart: performance.timeOrigin,
          timeline: {
            'first byte of the page': at(nav.responseStart), 'page received': at(nav.responseEnd),
            'scripts run': at(nav.domContentLoadedEventEnd), ...(state ? { 'state answered': at(state.responseEnd) } : {}),
          },
          responseEnd: at(nav.responseEnd),
          domContentLoaded: at(nav.domContentLoadedEventEnd),
          bytes: nav.transferSize || nav.encodedBodySize,
        };
      });
      return {
        total: shown - t0,
        parts: {
          'exec to the window\'s navigation': t.navStart - t0,
          'navigation to the page received': t.responseEnd - t.navStart,
          'page received to its scripts run': t.domContentLoaded - t.responseEnd,
          'scripts run to the hunt on screen': shown - t.domContentLoaded,
        },
        timeline: Object.fromEntries([['navigation', t.navStart - t0], ...Object.entries(t.timeline).map(([k, v]) => [k, v - t0]),
          ['first paint', painted - t0], ['hunt on screen', shown - t0]].sort((a, b) => a[1] - b[1])),
        bytes: t.bytes,
      };
    });
  } finally {
    started.child.kill('SIGKILL');
  }
}

// Start to first answer of a program that answers GET / on HUNT_PORT, polled as tightly as
// the C++ start-up benchmark does; ms.
async function firstAnswer(argv, env, port) {
  const t0 = performance.now();
  // No window: a browser started beside it would share the processor being measured, and
  // outlive the program in its profile.
  const child = spawn(argv[0], argv.slice(1), {
    env: { ...env, HUNT_BROWSER: '/bin/true', HUNT_PORT: String(port), PORT: String(port) }, stdio: 'ignore',
  });
  try {
    await waitFor(() => new Promise((resolve) => {
      const req = http.get({ host: '127.0.0.1', port, path: '/', headers: { Host: `127.0.0.1:${port}` } }, (res) => {
        res.resume();
        res.on('end', () => resolve(res.statusCode === 200));
      });
      req.on('error', () => resolve(false));
    }), 'the first answer', 10000, 1);
    return performance.now() - t0;
  } finally {
    child.kill('SIGKILL');
  }
}

// A minimal Go net/http server, built once, when Go is installed.
function goPeer(dir) {
  try { execFileSync('go', ['version'], { stdio: 'ignore' }); } catch (e) { return null; }
  fs.writeFileSync(`${dir}/peer.go`, `package main
import ("net/http"; "os")
func main() {
	http.HandleFunc("/", func(w http.ResponseWriter, r *http.Request) { w.Write([]byte("<p>x</p>")) })
	http.ListenAndServe("127.0.0.1:"+os.Getenv("PORT"), nil)
}
`);
  execFileSync('go', ['build', '-o', `${dir}/peer`, `${dir}/peer.go`], { env: { ...process.env, GOCACHE: `${dir}/gocache`, HOME: dir }, stdio: 'ignore' });
  return `${dir}/peer`;
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hunt-window-bench-'));
  const env = {
    PATH: '/usr/bin:/bin', HOME: dir, DISPLAY: process.env.DISPLAY, XAUTHORITY: process.env.XAUTHORITY || '',
    XDG_CONFIG_HOME: `${dir}/config`, XDG_DATA_HOME: `${dir}/data`, XDG_DOCUMENTS_DIR: `${dir}/docs`,
    HUNT_BROWSER: `${dir}/browser.sh`, HUNT_OPENER: '/bin/true',
  };
  try {
    // The terms agreed once, as on a person's machine after the first run.
    const first = await spawnOwn(env);
    await fetch(`http://127.0.0.1:${first.port}/api/accept`, { method: 'POST', headers: { 'X-Token': first.token }, body: '{}' });
    first.child.kill('SIGKILL');

    // One address for every start, as a person's program has its fixed port, so that what
    // the browser keeps for an origin between starts is kept here too.
    const port = await freePort();
    const blankAddress = await blankServer();
    const blank = [];
    const blankHttp = [];
    const editor = [];
    for (let i = -1; i < runs; i++) { // run -1 warms the profiles
      const b = await blankOnce(dir);
      const e = await editorOnce(dir, env, port);
      const h = await blankOnce(dir, blankAddress);
      if (i >= 0) { blank.push(b); editor.push(e); blankHttp.push(h); }
    }
    const totals = editor.map((e) => e.total);
    const blanks = blank.map((b) => b.total);
    const blanksHttp = blankHttp.map((b) => b.total);
    console.log(`window: exec to the editor with its hunt, median ${median(totals).toFixed(0)} ms; ` +
      `exec to a blank app window, median ${median(blanks).toFixed(0)} ms; ` +
      `ratio ${(median(totals) / median(blanks)).toFixed(2)} (goal <= 1.1, ${runs} runs each)`);
    console.log(`  the same blank page from a running server on the loopback, median ${median(blanksHttp).toFixed(0)} ms; ` +
      `the editor's ratio to it ${(median(totals) / median(blanksHttp)).toFixed(2)}`);
    const show = (title, runsOf, key) => {
      console.log(title);
      for (const name of Object.keys(runsOf[0][key])) {
        console.log(`  ${name.padEnd(40)} median ${median(runsOf.map((r) => r[key][name])).toFixed(0)} ms`);
      }
    };
    show('editor, where the time went:', editor, 'parts');
    show('editor, ms from exec:', editor, 'timeline');
    show('blank window, ms from exec:', blank, 'parts');
    show('blank window from the loopback, ms from exec:', blankHttp, 'parts');
    console.log(`  editor page: ${editor[0].bytes} bytes`);

    const peer = goPeer(dir);
    const ours = [];
    const go = [];
    for (let i = -1; i < 20; i++) {
      const port = await freePort();
      const a = await firstAnswer([EXE], env, port);
      const b = peer ? await firstAnswer([peer], env, await freePort()) : 0;
      if (i >= 0) { ours.push(a); go.push(b); }
    }
    const line = `start: exec to the first answer of GET /, median ${median(ours).toFixed(1)} ms`;
    console.log(peer ? `${line}; a minimal Go net/http server ${median(go).toFixed(1)} ms; ratio ` +
      `${(median(ours) / median(go)).toFixed(2)} (goal <= 0.75, 20 runs each)` : `${line} (no go installed: no peer)`);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true, maxRetries: 10 });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
