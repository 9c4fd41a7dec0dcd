/* Finish codes, from the real scripts: every team and the times that matter come back
 * as written; every single wrong digit and every swap of neighbours is refused; a code
 * of another hunt is refused; and a code is exactly what the organiser screen accepts. */
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { load } = require('./load.js');

const { Core, Finish } = load();

function hunt(seed, teams = 8) {
  return Core.normalize({ seed, teams: Array.from({ length: teams }, () => ({})) });
}

const SEEDS = [1, 2, 542, 12345, 625341585, 2147483647];
const TIMES = [0, 1, 59, 3600, 6 * 3600];

test('every team with the times 0, 1, 59, 3600 and 6 h comes back from its code', () => {
  for (const seed of SEEDS) {
    const d = hunt(seed);
    for (let team = 0; team < 8; team++) {
      for (const secs of TIMES) {
        const code = Finish.finishCode(d, team, secs);
        assert.match(code, /^[0-9]{8}$/, `${seed}/${team}/${secs}`);
        assert.deepEqual({ ...Finish.readFinish(d, code) }, { team, secs }, `${seed}/${team}/${secs}: ${code}`);
      }
    }
  }
});

test('the time a code carries: whole seconds to two hours, then steps of five, at most six hours', () => {
  const d = hunt(7);
  const cases = [
    [0, 0], [1, 1], [59, 59], [61.4, 61], [7199, 7199], [7200, 7200], [7201, 7200], [7203, 7205],
    [9999, 10000], [21597, 21595], [21598, 21600], [21600, 21600], [30000, 21600], [-5, 0], [NaN, 0]
  ];
  for (const [secs, carried] of cases) {
    assert.equal(Finish.finishSecs(secs), carried, String(secs));
    assert.equal(Finish.readFinish(d, Finish.finishCode(d, 3, secs)).secs, carried, String(secs));
  }
});

test('a code is the same every time, and differs between teams, times and hunts', () => {
  const d = hunt(12345);
  assert.equal(Finish.finishCode(d, 2, 1234), Finish.finishCode(hunt(12345), 2, 1234));
  const seen = new Set();
  for (let team = 0; team < 8; team++) {
    for (let secs = 0; secs <= 7200; secs += 7) seen.add(Finish.finishCode(d, team, secs));
  }
  assert.equal(seen.size, 8 * (Math.floor(7200 / 7) + 1), 'no two team-time pairs share a code');
  assert.notEqual(Finish.finishCode(hunt(1), 0, 60), Finish.finishCode(hunt(2), 0, 60));
});

// Codes of a spread of teams and times in a few hunts.
function sampleCodes() {
  const out = [];
  for (const seed of SEEDS) {
    const d = hunt(seed);
    for (let team = 0; team < 8; team++) {
      for (const secs of [0, 1, 59, 600, 2718, 3600, 7321, 21600]) out.push({ d, code: Finish.finishCode(d, team, secs) });
    }
  }
  return out;
}

test('every single changed digit and every swap of two neighbouring digits is refused', () => {
  let tried = 0;
  for (const { d, code } of sampleCodes()) {
    for (let i = 0; i < 8; i++) {
      for (let x = 0; x <= 9; x++) {
        if (String(x) === code[i]) continue;
        const bad = code.slice(0, i) + x + code.slice(i + 1);
        assert.deepEqual({ ...Finish.readFinish(d, bad) }, { error: 'invalid' }, `${code} → ${bad}`);
        tried++;
      }
      if (i < 7 && code[i] !== code[i + 1]) {
        const swapped = code.slice(0, i) + code[i + 1] + code[i] + code.slice(i + 2);
        assert.deepEqual({ ...Finish.readFinish(d, swapped) }, { error: 'invalid' }, `${code} → ${swapped}`);
        tried++;
      }
    }
  }
  assert.ok(tried > 25000);
});

test('codes of a hunt with another seed are refused, but for the chance share of any random code', () => {
  // Nothing in eight digits can tell every other hunt apart: an 8-team hunt accepts one
  // random code in 1,240, and another hunt's code is as good as random to it. So over many
  // pairs of hunts the share accepted must stay at that rate, no higher.
  const seeds = Array.from({ length: 40 }, (_, i) => 1 + ((i * 2654435761) >>> 1) % 2147483647);
  let tried = 0;
  let accepted = 0;
  for (const a of seeds) {
    const from = hunt(a);
    const codes = [];
    for (let team = 0; team < 8; team++) for (const secs of TIMES) codes.push(Finish.finishCode(from, team, secs));
    for (const b of seeds) {
      if (a === b) continue;
      const to = hunt(b);
      for (const code of codes) {
        tried++;
        if (!Finish.readFinish(to, code).error) accepted++;
      }
    }
  }
  const expected = (tried * 8 * 10081) / 1e8;
  assert.ok(accepted < expected + 5 * Math.sqrt(expected), `${accepted} of ${tried} accepted, about ${expected} expected`);
});

test('a code of a team that the hunt does not have is refused', () => {
  const eight = hunt(99);
  const three = hunt(99, 3);
  assert.equal(Finish.readFinish(three, Finish.finishCode(eight, 2, 100)).team, 2);
  for (let team = 3; team < 8; team++) {
    assert.deepEqual({ ...Finish.readFinish(three, Finish.finishCode(eight, team, 100)) }, { error: 'invalid' }, String(team));
  }
});

test('typed forms: groups, dashes and spaces are read; anything but eight digits is refused as such', () => {
  const d = hunt(4242);
  const code = Finish.finishCode(d, 5, 1500);
  const grouped = Finish.finishGroups(code);
  assert.equal(grouped, code.slice(0, 4) + ' ' + code.slice(4));
  for (const typed of [grouped, ` ${code} `, code.slice(0, 4) + '-' + code.slice(4), code.split('').join(' ')]) {
    assert.deepEqual({ ...Finish.readFinish(d, typed) }, { team: 5, secs: 1500 }, typed);
  }
  for (const typed of ['', '1234567', code + '0', code.slice(0, 7) + 'x', '１２３４５６７８', null, undefined]) {
    assert.deepEqual({ ...Finish.readFinish(d, typed) }, { error: 'length' }, String(typed));
  }
});

test('the share of eight-digit codes a hunt of 8 teams accepts is its 80,648 codes in 10^8', () => {
  // Every accepted code is the code of what it reads as, so the accepted codes are exactly
  // the 8 × 10,081 codes the teams can be given. A sample of random codes shows the same
  // share (one in 1,240); tools/finish_odds.js counts all 10^8.
  assert.equal(Finish.FINISH.slots, 10081);
  const d = hunt(31337);
  let s = 1;
  let accepted = 0;
  const N = 400000;
  for (let i = 0; i < N; i++) {
    s = (Math.imul(s, 1103515245) + 12345) >>> 0;
    const code = String(s % 100000000).padStart(8, '0');
    const r = Finish.readFinish(d, code);
    if (r.error) continue;
    accepted++;
    assert.equal(Finish.finishCode(d, r.team, r.secs), code);
  }
  const expected = (N * 8 * 10081) / 1e8;
  assert.ok(Math.abs(accepted - expected) < 5 * Math.sqrt(expected), `${accepted} accepted, about ${expected} expected`);
});
