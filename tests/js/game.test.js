/* The game page's own rules and its stored progress, loaded from the real files after
 * Common and Core the way the page has them: the time format, what a typed code means,
 * the ranking, and how stored values of any shape read back. */
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { source, plain } = require('./load.js');

const GAME = ['progress.js', 'rules.js'].map((f) => fs.readFileSync(path.join(__dirname, '..', '..', 'web', 'game', f), 'utf8'));

// A page whose local storage is the given object (or one that refuses every access).
function page(storage) {
  const context = vm.createContext({ TextEncoder, TextDecoder, atob, btoa });
  context.window = context;
  if (storage) context.localStorage = storage;
  vm.runInContext(source() + '\n' + GAME.join('\n'), context, { filename: 'game-scripts.js' });
  return context;
}

function memoryStorage() {
  const m = new Map();
  return {
    map: m,
    getItem: (k) => (m.has(k) ? m.get(k) : null),
    setItem: (k, v) => m.set(k, String(v)),
    removeItem: (k) => m.delete(k),
  };
}

const { Rules, Progress, Core, Finish } = page(memoryStorage());

test('time format', () => {
  const cases = [[0, '0:00'], [59, '0:59'], [61, '1:01'], [3599, '59:59'], [3600, '1:00:00'], [3725, '1:02:05'], [36000, '10:00:00']];
  for (const [s, want] of cases) assert.equal(Rules.fmt(s), want, String(s));
  assert.equal(Rules.secs(1000, 62400), 61, 'seconds are rounded');
  assert.equal(Rules.secs(5000, 1000), 0, 'a clock set back never gives a negative time');
});

test('what a typed code means at each step of a route', () => {
  const d = Core.normalize({ seed: 12345, stations: ['a', 'b', 'c', 'd'].map((place) => ({ place })) });
  const codes = Core.codes(d); // stations 215 212 282 697, treasure 753
  const r = Core.route(d, 1); // 1 2 3 0
  const cases = [
    ['212', 0, 'ok'],
    [' 212 ', 0, 'ok'],
    ['282', 0, 'later'],
    ['215', 0, 'later'],
    ['753', 0, 'treasure'],
    ['999', 0, 'wrong'],
    ['', 0, 'wrong'],
    [' 21', 0, 'wrong'],
    ['212', 2, 'past'],
    ['697', 2, 'ok'],
    ['215', 2, 'later'],
    ['215', 3, 'ok'],
    ['215', 4, 'past'],
    ['212', 4, 'past'],
    ['753', 4, 'ok'],
  ];
  for (const [typed, step, want] of cases) assert.equal(Rules.verdict(typed, r, step, codes), want, `${typed} at ${step}`);
});

test('ranking: earliest finish first, equal times in team order, unknown teams left out', () => {
  assert.deepEqual(plain(Rules.ranking({ 2: 500, 0: 900, 1: 500, 7: 100 }, 3)), [1, 2, 0]);
  assert.deepEqual(plain(Rules.ranking({}, 3)), []);
});

test('the board\'s times: a finish code\'s own time, else the clock at the mark; ranked together', () => {
  // The clock started at 1,000,000 ms. Team 0 marked at 1:40, team 1 by a code of 1:10,
  // team 2 by a code of 0:00 typed long after, team 3 marked at 1:10 (ties go in team order).
  const o = { start: 1e6, fin: { 0: 1e6 + 100e3, 1: 1e6 + 70e3, 2: 9e9, 3: 1e6 + 70e3 }, codes: { 1: 70, 2: 0 } };
  assert.deepEqual(plain(Rules.finishTimes(o)), { 0: 100, 1: 70, 2: 0, 3: 70 });
  assert.deepEqual(plain(Rules.ranking(Rules.finishTimes(o), 4)), [2, 1, 3, 0]);
  // A record from before finish codes: every finish is a mark.
  assert.deepEqual(plain(Rules.finishTimes({ start: 1000, fin: { 1: 62400 } })), { 1: 61 });
});

// What the board makes of a valid finish code's time: refused past its own running clock plus
// five minutes, asked about under ten seconds a station and when it would replace a finish.
test('finish codes the board refuses or asks about', () => {
  const start = 1e6;
  const at = (secs) => start + secs * 1000; // the board's clock after secs seconds
  const running = { start, fin: {}, codes: {} };
  const marked = { start, fin: { 2: at(600) }, codes: {} }; // team 2 marked at 10:00
  const byCode = { start, fin: { 2: at(700) }, codes: { 2: 540 } }; // team 2 by a code of 9:00
  const stopped = { start: 0, fin: {}, codes: {} };
  const cases = [
    // name, record, code's team and time, route's stations, board's clock, over, asks, before
    ['a time inside the clock', running, 2, 700, 5, at(800), false, [], null],
    ['clock plus five minutes exactly', running, 2, 1100, 5, at(800), false, [], null],
    ['a second past the clock plus five minutes', running, 2, 1101, 5, at(800), true, [], null],
    ['the phone clock set back: 0:00', running, 2, 0, 5, at(800), false, ['fast'], null],
    ['under ten seconds a station', running, 2, 49, 5, at(800), false, ['fast'], null],
    ['ten seconds a station exactly', running, 2, 50, 5, at(800), false, [], null],
    ['replacing a mark, saying its time', marked, 2, 650, 5, at(800), false, ['replace'], 600],
    ['replacing a code, saying its time', byCode, 2, 650, 5, at(800), false, ['replace'], 540],
    ['another team is no replacement', marked, 1, 650, 5, at(800), false, [], null],
    ['fast and replacing: both asked, in order', byCode, 2, 20, 5, at(800), false, ['fast', 'replace'], 540],
    ['over the clock is refused before anything is asked', byCode, 2, 2000, 5, at(800), true, [], null],
    ['a stopped clock has nothing to compare with', stopped, 2, 20000, 5, at(800), false, [], null],
  ];
  for (const [name, o, team, secs, stations, now, over, asks, before] of cases) {
    const got = Rules.codeCheck(o, { team, secs }, stations, now);
    assert.equal(got.over, over, name);
    assert.deepEqual(plain(got.ask), asks, name);
    if (!over) assert.equal(got.before, before, name);
  }
});

test('stored progress of any shape reads as a valid record', () => {
  const def = { step: 0, phase: 'clue', letters: {}, start: 0, finished: 0, help: {}, wrong: 0, tried: [] };
  const cases = [
    [null, def],
    [0, def],
    ['text', def],
    [[1, 2], def],
    [{ step: 'x', phase: 7, letters: [1], start: -5, finished: 'soon' }, def],
    [{ step: 99, phase: 'task' }, { ...def, step: 3 }],
    [{ step: 3, phase: 'task' }, { ...def, step: 3 }],
    [{ step: 1.7, phase: 'task', letters: { 0: 'א', 1: 5, x: 'ב', 200: 'ג' }, start: 10, finished: Infinity },
      { ...def, step: 1, phase: 'task', letters: { 0: 'א' }, start: 10 }],
    // Help keeps its kind, its station or the treasure, and whole minutes up to an hour.
    [{ help: { h0: 5, pt: 15, a11: 90, at: 2.6, x1: 5, h: 5, h100: 5, p2: '5', h3: -4 } },
      { ...def, help: { h0: 5, pt: 15, a11: 60, at: 2, h3: 0 } }],
    // Tries count only at a task; tried choices are distinct wrong ones.
    [{ step: 1, phase: 'task', wrong: 4, tried: [2, 2, 0, 1, 9, 'x', 1.5, 3] },
      { ...def, step: 1, phase: 'task', wrong: 4, tried: [2, 1, 3] }],
    [{ step: 1, phase: 'clue', wrong: 4, tried: [2] }, { ...def, step: 1 }],
    [{ step: 1, phase: 'task', wrong: -3, tried: 'x' }, { ...def, step: 1, phase: 'task' }],
  ];
  for (const [stored, want] of cases) assert.deepEqual(plain(Progress.teamRecord(stored, 3)), want, JSON.stringify(stored));
  assert.deepEqual(plain(Progress.orgRecord({ start: 5, fin: { 0: 9, 1: 'x', y: 3, 2: -1 } })), { start: 5, fin: { 0: 9 }, codes: {} });
  assert.deepEqual(plain(Progress.orgRecord('nothing')), { start: 0, fin: {}, codes: {} });
  // Times of finish codes: whole seconds, only for teams that have a finish.
  assert.deepEqual(plain(Progress.orgRecord({ start: 5, fin: { 0: 9, 1: 12 }, codes: { 0: 61.4, 1: -1, 3: 5, x: 7 } })),
    { start: 5, fin: { 0: 9, 1: 12 }, codes: { 0: 61 } });
});

test('keys hold the seed and the station count; broken text reads as the default', () => {
  const storage = memoryStorage();
  const p = page(storage).Progress.open(777, 3);
  p.saveTeam(1, { step: 2, phase: 'clue', letters: {}, start: 5, finished: 0 });
  p.saveOrg({ start: 9, fin: {} });
  assert.deepEqual([...storage.map.keys()].sort(), ['tovrel-hunt:777:3:org', 'tovrel-hunt:777:3:t1']);
  assert.equal(p.team(1, 3).step, 2);
  assert.equal(p.teamStatus(0, 3), '');
  assert.equal(p.teamStatus(1, 3), 'going');
  storage.map.set('tovrel-hunt:777:3:t0', '{broken');
  storage.map.set('tovrel-hunt:777:3:t2', 'false');
  assert.equal(p.teamStatus(0, 3), '');
  assert.equal(p.teamStatus(2, 3), '');
  p.saveTeam(1, { step: 3, phase: 'clue', letters: {}, start: 5, finished: 9 });
  assert.equal(p.teamStatus(1, 3), 'done');
  assert.equal(p.team(0, 3).step, 0);
  p.reset(8);
  assert.deepEqual([...storage.map.keys()], ['tovrel-hunt:777:3:org']);
  assert.deepEqual(plain(p.org()), { start: 0, fin: {}, codes: {} });
});

test('a device that refuses storage plays on, remembering only while the page lives', () => {
  const refusing = {
    getItem() { throw new Error('SecurityError'); },
    setItem() { throw new Error('QuotaExceededError'); },
    removeItem() { throw new Error('SecurityError'); },
  };
  for (const make of [() => page(refusing), () => page(null)]) {
    const p = make().Progress.open(1, 2);
    assert.doesNotThrow(() => p.saveTeam(0, { step: 1 }));
    assert.equal(p.team(0, 2).step, 1);
    assert.equal(make().Progress.open(1, 2).team(0, 2).step, 0, 'a new page starts afresh');
    assert.doesNotThrow(() => p.reset(8));
    assert.equal(p.team(0, 2).step, 0);
  }
});

test('help costs: a team\'s time counts them, the finished view says so, the finish code carries them', () => {
  const d = Core.normalize({ seed: 4242, hintMin: 5, skipMin: 15, teams: [{}, {}, {}],
    stations: ['a', 'b', 'c'].map((place) => ({ place, hint: 'רמז ' + place })) });
  assert.equal(Core.helpMinutes(d, 'hint'), 5);
  assert.equal(Core.helpMinutes(d, 'skip'), 15);
  const start = 1_000_000;
  const run = 23 * 60 + 10; // seconds on the way
  const cases = [
    // help taken, added minutes, the line
    [{}, 0, ''],
    [{ h0: 5 }, 5, 'כולל 5 דקות על רמז אחד'],
    [{ h0: 5, h2: 5 }, 10, 'כולל 10 דקות על 2 רמזים'],
    [{ p1: 15 }, 15, 'כולל 15 דקות על גילוי מקום'],
    [{ a1: 15 }, 15, 'כולל 15 דקות על גילוי תשובה'],
    [{ h0: 5, ht: 5, pt: 15, a1: 15, a2: 15 }, 55, 'כולל 55 דקות על 2 רמזים, גילוי מקום וגילוי של 2 תשובות'],
    [{ p0: 1 }, 1, 'כולל דקה אחת על גילוי מקום'],
    [{ h0: 0, p1: 0, p2: 0 }, 0, 'בלי תוספת זמן על רמז אחד וגילוי של 2 מקומות'],
  ];
  for (const [help, min, line] of cases) {
    const p = Progress.teamRecord({ step: 3, start, finished: start + run * 1000, help }, 3);
    const total = Rules.teamSecs(p);
    assert.equal(total, run + min * 60, JSON.stringify(help));
    assert.equal(Rules.helpLine(p.help), line);
    // The organiser's board reads the total back from the team's code.
    assert.deepEqual(plain(Finish.readFinish(d, Finish.finishCode(d, 2, total))), { team: 2, secs: total });
  }
});

test('help taken is kept with the progress: a reload shows it and charges nothing twice', () => {
  const storage = memoryStorage();
  const one = page(storage).Progress.open(99, 3);
  const p = one.team(1, 3);
  p.help.h2 = 5;
  p.phase = 'task';
  p.wrong = 3;
  p.tried = [2];
  one.saveTeam(1, p);
  // The page reloads; the hunt's costs changed meanwhile.
  const again = page(storage).Progress.open(99, 3).team(1, 3);
  assert.deepEqual(plain(again.help), { h2: 5 });
  assert.equal(again.wrong, 3);
  assert.deepEqual(plain(again.tried), [2]);
  assert.equal(Rules.helpSum(again.help).min, 5, 'charged at the cost of its day');
});
