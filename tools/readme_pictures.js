#!/usr/bin/env node
// Makes the README's three pictures from the real program, so they show what a person sees
// today: the editor with the sample hunt, a page of the print kit (clue cards, printed to PDF
// by the browser and rendered by poppler), and the phone game file open on a phone.
//
// Run from the repository root on a built tree, with the page tests' tools installed:
//   (cd tests/pages && npm ci) && node tools/readme_pictures.js
// It writes docs/pictures/editor.png, kit.png and phone.png.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { pathToFileURL } = require('node:url');
const { startHunt, launchBrowser, waitFor } = require('../tests/pages/harness');
const { sample, packed } = require('../tests/pages/game_hunts');

const OUT = path.join(__dirname, '..', 'docs', 'pictures');

async function editorPicture(browser, hunt, d) {
  await hunt.api('/api/accept', {});
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  await page.goto(hunt.base + '/');
  await page.waitForFunction(() => document.getElementById('status').textContent !== '');
  await page.evaluate((rec) => Editor.load(rec, ''), d);
  await page.screenshot({ path: path.join(OUT, 'editor.png') });
  await page.close();
}

// The first page of the team's clue cards, as the PDF output prints it.
async function kitPicture(browser, hunt, d, tmp) {
  const before = hunt.windows().length;
  await hunt.api('/api/print', { data: d, parts: ['clues'] });
  const address = await waitFor(() => hunt.windows()[before], 'a kit window');
  const page = await browser.newPage();
  await page.goto(address.replace('auto=1&', ''));
  const pdf = path.join(tmp, 'kit.pdf');
  fs.writeFileSync(pdf, await page.pdf({ preferCSSPageSize: true, printBackground: true }));
  await page.close();
  execFileSync('pdftoppm', ['-png', '-r', '80', '-f', '1', '-l', '1', '-singlefile', pdf, path.join(OUT, 'kit')]);
}

// A team on its way: the phone file from the export route, open on a phone, a team chosen.
async function phonePicture(browser, hunt) {
  const res = await hunt.api('/api/export', { name: 'חנוכה', data: packed(sample()) });
  const file = (await res.json()).path;
  const ctx = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const page = await ctx.newPage();
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.goto(pathToFileURL(file).href);
  await page.tap('[data-team="0"]');
  await page.screenshot({ path: path.join(OUT, 'phone.png') });
  await ctx.close();
}

async function main() {
  fs.mkdirSync(OUT, { recursive: true });
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'hunt-readme-'));
  const hunt = await startHunt();
  const browser = await launchBrowser();
  try {
    const d = sample();
    await editorPicture(browser, hunt, d);
    await kitPicture(browser, hunt, d, tmp);
    await phonePicture(browser, hunt);
  } finally {
    await browser.close();
    await hunt.stop();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
