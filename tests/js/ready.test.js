/* Tests of the library of ready hunts (web/editor/ready.js): every hunt is a whole record
 * that normalising leaves as it is and that has no problem at all; its answers can be
 * checked, its choices are within their limits, its code has one letter for each station;
 * a hunt for children who can't read yet asks them to type nothing and prints its clue
 * cards large; and every call makes new records with seeds of their own. */
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { load, plain, readyHunts } = require('./load.js');

const { Core, Kit } = load();
const HUNTS = readyHunts();

test('the library holds at least eight hunts, each with its own title', () => {
  assert.ok(HUNTS.length >= 8, `${HUNTS.length} hunts`);
  assert.equal(new Set(HUNTS.map((d) => d.title)).size, HUNTS.length);
});

test('every ready hunt is a whole record without a problem', async (t) => {
  for (const d of HUNTS) {
    await t.test(d.title, () => {
      assert.deepEqual(plain(Core.normalize(d)), d, 'normalising changes nothing');
      assert.deepEqual(plain(Core.problems(d)), { list: [], marks: {} });
      const used = Core.used(d);
      assert.equal(used.length, d.stations.length, 'no empty rows');
      assert.ok(used.length >= 6 && used.length <= 8, `${used.length} stations`);
      assert.ok(d.teams.length >= 2);
      assert.equal(Array.from(new Intl.Segmenter('he', { granularity: 'grapheme' }).segment(d.code)).length, used.length,
        'one letter of the code for each station');
      for (const f of ['audience', 'code']) assert.notEqual(d[f].trim(), '', f);
      for (const f of ['place', 'clue', 'msg', 'hint']) assert.notEqual(d.treasure[f].trim(), '', 'treasure ' + f);
      used.forEach((s, i) => {
        const at = `station ${i + 1}`;
        for (const f of ['task', 'hint']) assert.notEqual(s[f].trim(), '', `${at}: ${f}`);
        assert.ok(!(s.answer && s.choices.length), `${at}: a typed answer or choices, not both`);
        if (s.answer) assert.ok(Core.hasAnswer(s.answer), `${at}: the answer can be checked`);
        if (s.answer) s.answer.split('/').forEach((alt) => assert.ok(Core.answerOK(alt, s.answer), `${at}: ${alt}`));
        if (s.choices.length) {
          assert.ok(s.choices.length >= Core.CHOICES.min && s.choices.length <= Core.CHOICES.max, `${at}: choices`);
          assert.equal(new Set(s.choices).size, s.choices.length, `${at}: choices differ`);
          s.choices.forEach((c) => assert.notEqual(c.trim(), '', `${at}: an empty choice`));
        }
        // A clue leads to its place without naming it.
        const word = s.place.replace(/^(ליד|מתחת ל|בין|מאחורי|על)\s*/, '').split(/[\s,]/)[0];
        assert.ok(!s.clue.includes(word), `${at}: the clue names "${word}"`);
      });
    });
  }
});

test('a hunt for children who cannot read yet asks them to type nothing', () => {
  const young = HUNTS.filter((d) => d.young);
  assert.ok(young.length >= 1);
  for (const d of young) {
    for (const s of d.stations) {
      assert.equal(s.answer, '', s.place);
      if (s.task.includes('?')) assert.ok(s.choices.length >= 2, `${s.place}: a question has choices`);
    }
  }
});

test('every call makes new records with new seeds', () => {
  const again = readyHunts();
  HUNTS.forEach((d, i) => {
    assert.notEqual(again[i].seed, d.seed);
    assert.deepEqual({ ...again[i], seed: 0 }, { ...d, seed: 0 });
  });
});

test('the clue cards of a young hunt print in the large sizes, those of the others in the usual ones', () => {
  const kinds = (d) => [...Kit.kitParts(d, ['clues']).body.matchAll(/<div class="card( young)? f\d+">/g)].map((m) => !!m[1]);
  for (const d of HUNTS) {
    const got = kinds(d);
    assert.equal(got.length, d.teams.length * (d.stations.length + 1), d.title);
    assert.ok(got.every((young) => young === d.young), d.title);
  }
});
