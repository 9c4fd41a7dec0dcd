// Helpers of the editor page tests: open the editor ready for work, read what the person
// sees (the message strip, the form's record) and what the program wrote (draft, saved
// works, output files).
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { waitFor, listFolder } = require('./harness');

const APP_ID = 'TovrelHunt';
const OUT_FOLDER = 'dod ev ivadid';

const settings = (hunt) => path.join(hunt.dir, 'config', APP_ID);
const outputs = (hunt) => path.join(hunt.dir, 'docs', OUT_FOLDER);

// A new page on the editor once its form shows a hunt. The terms are accepted first unless
// the test wants the first run. Page errors are collected in page.errors.
async function openEditor(browser, hunt, { accepted = true, viewport = { width: 1400, height: 900 } } = {}) {
  if (accepted) await hunt.api('/api/accept', {});
  const page = await browser.newPage({ viewport });
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  await page.goto(hunt.base + '/');
  await loaded(page);
  return page;
}

// The form has been filled from the window state.
async function loaded(page) {
  await page.waitForFunction(() => document.getElementById('status').textContent !== '');
}

// Puts a record into the editor as an opened hunt would be.
async function loadHunt(page, d, id) {
  await page.evaluate(([rec, i]) => Editor.load(rec, i), [d, id || '']);
}

const record = (page) => page.evaluate(() => JSON.parse(JSON.stringify(Editor.hunt())));

// The message strip as the person sees it.
function toast(page) {
  return page.evaluate(() => {
    const t = document.getElementById('toast');
    return {
      shown: !t.hidden,
      text: document.getElementById('toastText').textContent,
      bad: t.classList.contains('bad'),
      buttons: Array.from(document.querySelectorAll('#toastBtns button')).map((b) => b.textContent),
    };
  });
}

// Waits until the strip shows `text`, and gives it.
async function toastSays(page, text) {
  await page.waitForFunction((want) => {
    const t = document.getElementById('toast');
    return !t.hidden && document.getElementById('toastText').textContent === want;
  }, text);
  return toast(page);
}

const isOpen = (page, id) => page.evaluate((i) => !document.getElementById(i).hidden, id);

function readJSON(file) {
  try {
    return JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch (e) {
    return undefined;
  }
}

const draft = (hunt) => readJSON(path.join(settings(hunt), 'draft.json'));

const savedFiles = (hunt) => listFolder(path.join(settings(hunt), 'saved')).filter((n) => n.endsWith('.json'));
const outputFiles = (hunt) => listFolder(outputs(hunt));

// Polls until check() gives a truthy value (the program writes files on its own time).
const until = waitFor;

// The id of the focused element (or its tag when it has none).
const focused = (page) => page.evaluate(() => {
  const a = document.activeElement;
  return a ? a.id || a.getAttribute('data-f') && `${a.getAttribute('data-f')}${a.getAttribute('data-i')}` || a.tagName : null;
});

// Ticks or unticks a print part as a person does: the folded list is opened, the box
// clicked, and the list folded again with Escape.
async function tick(page, part) {
  if (!(await page.$eval('#partsBox', (b) => b.open))) await page.click('#partsBox summary');
  await page.click(`#parts input[value=${part}]`);
  await page.keyboard.press('Escape');
}

// Every accessibility finding of axe-core, of any impact, on the page as it stands.
async function axeAll(page) {
  if (!(await page.evaluate(() => typeof axe === 'object'))) await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const res = await page.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
  return res.violations.map((v) => `${v.impact} ${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// A hunt with n used stations, every text filled: no problems at all.
function readyHunt(n = 3, extra = {}) {
  const stations = [];
  for (let i = 0; i < n; i++) stations.push({ place: `מקום ${i + 1}`, clue: `רמז ${i + 1}`, task: '', answer: '' });
  return {
    kind: 'hunt', title: 'חיפוש בדיקה', audience: '', theme: 'general', mode: 'phone', order: 'rotate', code: '', seed: 7,
    teams: [{ name: 'אלף', color: '#e94f4f' }, { name: 'בית', color: '#2f7fe8' }],
    stations, treasure: { place: 'מגירה', clue: 'רמז אחרון', msg: 'יש!' }, ...extra,
  };
}

module.exports = {
  settings, outputs, openEditor, loaded, loadHunt, record, toast, toastSays, isOpen, readJSON, draft,
  savedFiles, outputFiles, until, focused, readyHunt, tick, axeAll,
};
