// The whole site channel as a person meets it: the real program fetches the version record
// and the announcements from a stand-in for the maker's site over TLS (site_fake.py, with a
// certificate made for the run), and the editor window shows them. Hostile texts from the
// site must arrive as plain text; a closed announcement stays closed after a reload.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startHunt, launchBrowser, axeFindings, waitFor } = require('./harness');
const { openEditor, toastSays } = require('./editor-helpers');

const VERSION = '/apps/treasure-hunt/version.json';
const ADS = '/apps/treasure-hunt/ads.json';

// Starts the stand-in site; resolves with { address, ca, serve(routes), stop }.
async function startSite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hunt-site-'));
  const child = spawn('python3', [path.join(__dirname, '..', 'server', 'site_fake.py'), dir], { stdio: 'ignore' });
  const stop = () => {
    child.kill('SIGKILL');
    fs.rmSync(dir, { recursive: true, force: true });
  };
  let port;
  try {
    port = await waitFor(() => fs.existsSync(`${dir}/port`) && fs.readFileSync(`${dir}/port`, 'utf8').trim(),
      'the stand-in site to start', 15000, 50);
  } catch (e) {
    stop();
    throw e;
  }
  return {
    address: `https://127.0.0.1:${port}`,
    ca: `${dir}/cert.pem`,
    serve(routes) {
      fs.writeFileSync(`${dir}/routes.json.tmp`, JSON.stringify(routes));
      fs.renameSync(`${dir}/routes.json.tmp`, `${dir}/routes.json`);
    },
    stop,
  };
}

// The stand-in site, a browser and the program pointed at the site, ended with the test.
async function withSite(t) {
  const site = await startSite();
  const browser = await launchBrowser();
  const hunt = await startHunt({ env: { HUNT_SITE: site.address, HUNT_SITE_CA: site.ca } });
  t.after(async () => {
    await browser.close();
    await hunt.stop();
    site.stop();
  });
  return { site, browser, hunt };
}

const hostile = '<img src=x onerror="window.pwned=1">';

test('announcements and a newer version from the site', async (t) => {
  const { site, browser, hunt } = await withSite(t);
  site.serve({
    [VERSION]: { body: JSON.stringify({ version: '9.0.0', url: 'https://dl.example/get', notes: '<b>מהיר</b>' }) },
    [ADS]: {
      body: JSON.stringify({
        ads: [
          { id: 'first', title: hostile, text: '<script>window.pwned=2</script>', link: 'https://a.example/?a=1&b=2', linkText: 'לפרטים' },
          { id: 'second', title: 'השנייה', text: 'שלום' },
        ],
      }),
    },
  });

  await t.test('hostile texts are shown as text, and the newer version is offered', async () => {
    const page = await openEditor(browser, hunt);
    await page.waitForSelector('#news:not([hidden])', { timeout: 15000 });
    const strip = await page.evaluate(() => ({
      title: document.querySelector('#news b').textContent,
      text: document.querySelector('#news p').textContent,
      markup: document.querySelectorAll('#news img, #news script').length,
      button: document.querySelector('#news .btn').textContent,
      pwned: window.pwned,
    }));
    assert.deepEqual(strip, {
      title: hostile,
      text: `${hostile} <script>window.pwned=2</script>`,
      markup: 0,
      button: 'לפרטים',
      pwned: undefined,
    });
    await toastSays(page, 'יש גרסה חדשה של התוכנה (9.0.0). העבודות השמורות יישארו.');
    assert.deepEqual(await axeFindings(page), []);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  await t.test('a closed announcement stays closed after a reload', async () => {
    const page = await openEditor(browser, hunt);
    await page.waitForSelector('#news:not([hidden])', { timeout: 15000 });
    const seen = page.waitForResponse((r) => r.url().endsWith('/api/adseen'));
    await page.click('#news .x');
    assert.equal((await seen).status(), 200);
    assert.equal(await page.textContent('#news b'), 'השנייה');
    await page.reload();
    await page.waitForSelector('#news:not([hidden])', { timeout: 15000 });
    assert.equal(await page.textContent('#news b'), 'השנייה');
    await page.close();
  });
});

test('a site that cannot be reached leaves the window quiet', async (t) => {
  const { site, browser, hunt } = await withSite(t);
  site.serve({}); // every path answers 404
  await hunt.api('/api/accept', {});
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  const answer = page.waitForResponse((r) => r.url().endsWith('/api/news'), { timeout: 15000 });
  await page.goto(hunt.base + '/');
  assert.equal((await (await answer).json()).error, true);
  await page.waitForTimeout(300);
  const seen = await page.evaluate(() => ({
    strip: document.getElementById('news').hidden,
    toast: document.getElementById('toast').hidden,
  }));
  assert.deepEqual(seen, { strip: true, toast: true });
  assert.deepEqual(page.errors, []);
});
