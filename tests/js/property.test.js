/* Property test: many random, often broken, records (from a fixed seed, so
 * every run sees the same ones) must all normalise into valid hunts whose
 * codes and routes keep their promises. */
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { load, plain } = require('./load.js');

const { Common, Core } = load();

// A small generator of the test's own (xorshift32), so the records do not
// depend on the code under test.
function generator(seed) {
  let x = seed >>> 0 || 1;
  const next = () => {
    x ^= x << 13;
    x >>>= 0;
    x ^= x >>> 17;
    x ^= x << 5;
    x >>>= 0;
    return x / 4294967296;
  };
  const int = (n) => Math.floor(next() * n);
  const pick = (list) => list[int(list.length)];
  return { next, int, pick };
}

const PIECES = ['', ' ', 'א', 'שָׁלוֹם', '😀', '\u00a0', '\t', 'abc', '<b>&', '"', '/', '12', '-3', 'x\ny', '\ud83d'];

function randomValue(g, depth) {
  switch (g.int(depth > 2 ? 8 : 10)) {
    case 0: return null;
    case 1: return undefined;
    case 2: return g.pick([true, false]);
    case 3: return g.pick([0, -1, 1, 12.7, 3000000000, 2147483648, NaN, Infinity, 1e21, -0]);
    case 4: case 5: case 6: case 7: return randomText(g);
    case 8: return Array.from({ length: g.int(4) }, () => randomValue(g, depth + 1));
    default: return randomObject(g, ['place', 'clue', 'name', 'color', 'x'], depth + 1);
  }
}

function randomText(g) {
  let s = '';
  const n = g.int(5) === 0 ? g.int(500) : g.int(8);
  for (let i = 0; i < n; i++) s += g.pick(PIECES);
  return s;
}

function randomObject(g, keys, depth) {
  const o = {};
  for (const k of keys) if (g.int(3)) o[k] = randomValue(g, depth);
  return o;
}

function randomList(g, keys, max) {
  if (g.int(6) === 0) return randomValue(g, 3);
  return Array.from({ length: g.int(max) }, () =>
    g.int(8) === 0 ? randomValue(g, 3) : randomObject(g, keys, 1));
}

function randomRecord(g) {
  if (g.int(20) === 0) return randomValue(g, 3);
  const d = randomObject(g, ['title', 'audience', 'code', 'seed', 'treasure', 'v', '_summary', 'hintMin', 'skipMin', 'young'], 1);
  if (g.int(2)) d.theme = g.pick([...Object.keys(Common.THEMES), 'other', '']);
  if (g.int(2)) d.mode = g.pick(['phone', 'paper', 'PAPER', 1]);
  if (g.int(2)) d.order = g.pick(['rotate', 'same', 'x']);
  if (g.int(3)) d.seed = g.pick([g.int(4294967296), -g.int(100), String(g.int(1e6)) + 'x', d.seed]);
  d.teams = randomList(g, ['name', 'color'], 12);
  d.stations = randomList(g, ['place', 'clue', 'task', 'answer', 'hint', 'choices', 'pic'], 16);
  if (g.int(4)) d.code = randomText(g);
  return d;
}

function checkValid(d, what) {
  assert.deepEqual(Object.keys(d), ['v', 'kind', 'title', 'audience', 'theme', 'mode', 'order', 'code', 'seed',
    'young', 'hintMin', 'skipMin', 'teams', 'stations', 'treasure'], what);
  assert.equal(typeof d.young, 'boolean', what);
  assert.ok(Number.isInteger(d.hintMin) && d.hintMin >= 0 && d.hintMin <= 30, what);
  assert.ok(Number.isInteger(d.skipMin) && d.skipMin >= 0 && d.skipMin <= 60, what);
  assert.equal(d.v, 1);
  assert.equal(d.kind, 'hunt');
  assert.ok(Object.hasOwn(Common.THEMES, d.theme), what);
  assert.ok(Number.isInteger(d.seed) && d.seed >= 1 && d.seed <= 2147483647, what);
  assert.ok(d.teams.length >= 1 && d.teams.length <= 8, what);
  assert.ok(d.stations.length <= 12, what);
  for (const t of d.teams) {
    assert.ok(typeof t.name === 'string' && t.name.length >= 1 && t.name.length <= 40, what);
    assert.match(t.color, /^#[0-9a-fA-F]{6}$/, what);
  }
  for (const s of d.stations) {
    for (const k of ['place', 'clue', 'task', 'answer', 'hint', 'pic']) {
      assert.ok(typeof s[k] === 'string' && s[k].length <= Core.MAXLEN[k], what);
    }
    assert.ok(Array.isArray(s.choices) && s.choices.length <= 4, what);
    for (const c of s.choices) assert.ok(typeof c === 'string' && c.length <= Core.MAXLEN.choice, what);
  }
  assert.ok(d.code.length <= 24 && !/\s/.test(d.code), what);
}

test('random records normalise into valid hunts that keep every promise', () => {
  const g = generator(20240601);
  for (let i = 0; i < 3000; i++) {
    const input = randomRecord(g);
    const what = `record ${i}`;
    const d = Core.normalize(input);
    checkValid(d, what);
    assert.deepEqual(plain(Core.normalize(d)), plain(d), `${what}: normalising twice changes nothing`);

    const u = Core.used(d);
    const c = Core.codes(d);
    const all = [...c.stations, c.treasure];
    assert.equal(c.stations.length, u.length, what);
    assert.equal(new Set(all).size, all.length, `${what}: codes differ`);
    for (const code of all) assert.match(code, /^[1-9]\d\d$/, what);

    for (let t = 0; t < d.teams.length; t++) {
      const r = plain(Core.route(d, t));
      assert.deepEqual([...r].sort((a, b) => a - b), Array.from({ length: u.length }, (_, k) => k), `${what}: route of team ${t}`);
      assert.equal(Core.steps(d, t).length, u.length + 1, what);
    }
    const p = Core.problems(d);
    for (const m of Object.keys(p.marks)) assert.ok(Number(m) < d.stations.length, what);
  }
});

test('random hunts survive pack and unpack unchanged', () => {
  const g = generator(77);
  for (let i = 0; i < 300; i++) {
    const d = Core.normalize(randomRecord(g));
    assert.deepEqual(plain(Core.unpack(Core.pack(d))), plain(d), `record ${i}`);
  }
});
