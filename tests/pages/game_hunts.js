// Hunts for the game page's tests and benchmark, packed by the real Core the way the editor
// sends them, and small helpers to reach a game window through the real executable.
'use strict';
const path = require('node:path');
const { load, editorSample } = require(path.join(__dirname, '..', 'js', 'load.js'));
const { waitFor } = require('./harness');

const { Core } = load();

// The editor's sample hunt (three teams, six stations, a secret code).
function sample(seed = 424242) {
  return editorSample(seed);
}

// A small hunt that has every kind of station: one with a task and an answer, one with a
// task and no answer, one without a task. Its code has four letters as a reader sees them
// (a letter with vowel points counts as one), so the fourth slot is never filled.
function small(fields = {}) {
  return {
    title: 'חיפוש קטן', theme: 'purim', seed: 777, code: 'שָׁלוֹם',
    teams: [{ name: 'האדומים', color: '#e94f4f' }, { name: 'הכחולים', color: '#2f7fe8' }],
    stations: [
      { place: 'המטבח', clue: 'רמז למטבח', task: 'כמה רגליים לשולחן?', answer: '4 / ארבע' },
      { place: 'הסלון', clue: 'רמז לסלון', task: 'קפצו חמש פעמים', answer: '' },
      { place: 'המרפסת', clue: 'רמז למרפסת', task: '', answer: '' },
    ],
    treasure: { place: 'הארון', clue: 'רמז למטמון', msg: 'כל הכבוד!' },
    ...fields,
  };
}

// What the editor hands to the game: the cleaned record, packed.
function packed(hunt) {
  const d = Core.normalize(hunt);
  d.stations = Core.used(d);
  return JSON.parse(JSON.stringify(Core.pack(d)));
}

// The facts a test needs about a hunt: routes and codes, computed by the real Core.
function facts(hunt) {
  const d = Core.normalize(hunt);
  return {
    d,
    codes: JSON.parse(JSON.stringify(Core.codes(d))),
    route: (t) => Array.from(Core.route(d, t)),
    used: Core.used(d),
  };
}

function waitForWindow(hunt, count) {
  return waitFor(() => hunt.windows().filter((a) => a.includes('/play?job='))[count - 1], 'a game window');
}

// Hands the data to the program's try-out route and gives the address of the window it opens.
async function playAddress(hunt, data) {
  const before = hunt.windows().filter((a) => a.includes('/play?job=')).length;
  const res = await hunt.api('/api/play', { data });
  if (res.status !== 200) throw new Error('/api/play answered ' + res.status);
  return waitForWindow(hunt, before + 1);
}

// The screen's parts that the tests read, in one object.
async function screenState(page) {
  return page.evaluate(() => {
    const t = (sel) => { const e = document.querySelector(sel); return e ? e.textContent.trim() : null; };
    return {
      lead: t('#screen .lead'), card: t('#screen .clue-card p'), sign: t('#screen .sign'), msg: t('#msg'), found: t('#screen .found'),
      tile: t('#screen .tile'), task: t('#screen .task-card'), win: t('#screen .win'), time: t('#screen .mytime b'),
      slots: Array.from(document.querySelectorAll('#screen .slot'), (e) => e.textContent),
      buttons: Array.from(document.querySelectorAll('#screen button'), (e) => e.textContent.trim()),
      answer: !!document.getElementById('ans'), code: !!document.getElementById('code'),
      focus: document.activeElement && document.activeElement.id,
    };
  });
}

// Plays a team's whole route from its first clue to the treasure with right codes and
// answers; `press` is how a button is pressed (a click, or a tap on a phone).
async function playRoute(page, f, team, press) {
  const r = f.route(team);
  for (const i of r) {
    await page.fill('#code', f.codes.stations[i]);
    await press('[data-act="code"]');
    const s = f.used[i];
    if (Core.choicesOf(s).length) {
      await press('[data-choice="0"]');
    } else if (s.task.trim() && s.answer.trim()) {
      await page.fill('#ans', s.answer.split('/')[0]);
      await press('[data-act="answer"]');
    } else {
      await press('[data-act="done"]');
    }
  }
  await page.fill('#code', f.codes.treasure);
  await press('[data-act="code"]');
  await page.waitForSelector('#screen .win');
}

// Opens the organiser screen from the intro. A phone file asks for the organiser's code
// first; the program's own window (and a phone file already opened once) does not.
// `press` is how a button is pressed (a click, or a tap on a phone). A page already at the
// code's door is let through it.
async function openOrg(page, hunt, press = (sel) => page.click(sel)) {
  if (!(await page.$('#orgIn'))) await press('[data-act="org"]');
  await page.waitForSelector('#orgIn, [data-act="ostart"]');
  if (await page.$('#orgIn')) {
    await page.fill('#orgIn', Core.orgCode(Core.normalize(hunt)));
    await press('[data-act="orgcode"]');
    await page.waitForSelector('[data-act="ostart"]');
  }
}

module.exports = { sample, small, packed, facts, playAddress, screenState, playRoute, openOrg };
