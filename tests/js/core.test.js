/* Tests of the Core page script: the hunt record, routes, cards, codes,
 * letters, answers, problems and the summary line. */
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const vm = require('node:vm');
const { load, plain } = require('./load.js');

const { Common, Core } = load();

// An empty station row as the record holds it.
const BLANK_ROW = { place: '', clue: '', task: '', answer: '', hint: '', choices: [], pic: '' };
const NO_TREASURE = { place: '', clue: '', msg: '', hint: '', pic: '' };

// A normalised hunt with the given used stations (by place) and fields.
function hunt(places, fields) {
  const stations = places.map((p) => (p ? { place: p, clue: 'רמז ל' + p, task: 'משימה ב' + p, answer: '' } : {}));
  return Core.normalize({ seed: 1, title: 'שם', stations, ...fields });
}

test('Core offers its members and hands on Common\'s', () => {
  const own = ['LIMITS', 'MAXLEN', 'COSTS', 'CHOICES', 'TEAM_COLORS', 'TEAM_NAMES', 'blank', 'blankStation', 'normalize',
    'used', 'pack', 'unpack', 'route', 'steps', 'codes', 'orgCode', 'letter', 'answerOK', 'hasAnswer',
    'hasChoices', 'choicesOf', 'choiceOrder', 'rightAnswer', 'helpMinutes', 'problems', 'summary', 'THEMES', 'esc', 'count', 'art'];
  const keys = Object.keys(Core);
  assert.deepEqual(keys.slice(0, own.length), own);
  // The scripts that the host joins after Core add the team marks, the finish codes and the
  // print and Word kits.
  const kit = ['teamMark', 'teamSymbol', 'shapeName', 'FINISH', 'finishCode', 'finishSecs', 'readFinish', 'finishGroups',
    'picSize', 'picBox', 'PARTS', 'CREDIT', 'FINISH_LINE', 'ORG_LINE', 'choiceLines', 'taskWithChoices', 'rightAnswerLabel', 'helpGuideLine',
    'helpCards', 'kitParts', 'kitDoc'];
  assert.deepEqual(keys.slice(own.length).filter((k) => !kit.includes(k)), []);
  assert.equal(Core.THEMES, Common.THEMES);
  assert.equal(Core.esc, Common.esc);
  assert.equal(Core.art, Common.art);
  assert.deepEqual(plain(Core.LIMITS), { stations: 12, teams: 8 });
  assert.equal(Core.TEAM_COLORS.length, 8);
  assert.equal(Core.TEAM_NAMES[3], 'הכתומים');
  assert.equal(Core.TEAM_COLORS[0], '#e94f4f');
});

test('blank is a new hunt with a new seed each call', () => {
  const page = load();
  let r = 0.25;
  vm.runInContext('Math.random = function () { return __r(); };', page.context);
  page.context.__r = () => r;
  const a = page.Core.blank();
  r = 0.5;
  const b = page.Core.blank();
  assert.deepEqual(plain(a), {
    v: 1, kind: 'hunt', title: '', audience: '', theme: 'general', mode: 'phone', order: 'rotate', code: '',
    seed: 536870912, young: false, hintMin: 5, skipMin: 15,
    teams: [{ name: 'האדומים', color: '#e94f4f' }, { name: 'הכחולים', color: '#2f7fe8' }],
    stations: [1, 2, 3, 4].map(() => BLANK_ROW),
    treasure: { place: '', clue: '', msg: 'מצאתם את המטמון! כל הכבוד!', hint: '', pic: '' },
  });
  assert.equal(b.seed, 1073741824);
  assert.notEqual(a.stations[0], a.stations[1]);
  assert.notEqual(a.teams, b.teams);
  assert.notEqual(Core.blankStation(), Core.blankStation());
  assert.deepEqual(plain(Core.blankStation()), BLANK_ROW);
});

test('normalize of a value that is not a record gives a new blank hunt', () => {
  for (const v of [null, undefined, 5, 'text', true, false, () => 1]) {
    const d = Core.normalize(v);
    const b = Core.blank();
    assert.deepEqual({ ...plain(d), seed: 0 }, { ...plain(b), seed: 0 }, String(v));
  }
  assert.notEqual(Core.normalize(null).seed, Core.normalize(null).seed);
});

test('normalize writes every key in order and drops unknown ones', () => {
  const d = Core.normalize({
    _summary: 'x', extra: 1, v: 2, kind: 'other', seed: 7,
    teams: [{ name: 'א', color: '#123456', hat: 1 }],
    stations: [{ place: 'p', clue: 'c', task: 't', answer: 'a', more: 2 }],
    treasure: { place: 'tp', clue: 'tc', msg: 'tm', gold: 3 },
  });
  assert.deepEqual(plain(d), {
    v: 1, kind: 'hunt', title: '', audience: '', theme: 'general', mode: 'phone', order: 'rotate', code: '',
    seed: 7, young: false, hintMin: 5, skipMin: 15, teams: [{ name: 'א', color: '#123456' }],
    stations: [{ ...BLANK_ROW, place: 'p', clue: 'c', task: 't', answer: 'a' }],
    treasure: { ...NO_TREASURE, place: 'tp', clue: 'tc', msg: 'tm' },
  });
  assert.deepEqual(Object.keys(d), ['v', 'kind', 'title', 'audience', 'theme', 'mode', 'order', 'code', 'seed',
    'young', 'hintMin', 'skipMin', 'teams', 'stations', 'treasure']);
});

test('normalize repairs the top-level fields', () => {
  const long = (n) => 'א'.repeat(n);
  // [input fields, key, expected value]
  const cases = [
    [{ title: 5 }, 'title', '5'],
    [{ title: null }, 'title', ''],
    [{ title: long(100) }, 'title', long(90)],
    [{ title: '  x  ' }, 'title', '  x  '],
    [{ audience: long(91) }, 'audience', long(90)],
    [{ theme: 'purim' }, 'theme', 'purim'],
    [{ theme: 'PURIM' }, 'theme', 'general'],
    [{ theme: 'toString' }, 'theme', 'general'],
    [{ theme: ['kids'] }, 'theme', 'general'],
    [{ mode: 'paper' }, 'mode', 'paper'],
    [{ mode: 'Paper' }, 'mode', 'phone'],
    [{ order: 'same' }, 'order', 'same'],
    [{ order: 'random' }, 'order', 'rotate'],
    [{ code: ' א ב\tג ' }, 'code', 'אבג'],
    [{ code: 'abcdefghijklmnopqrstuvwxyzab' }, 'code', 'abcdefghijklmnopqrstuvwx'],
    [{ code: 'ab cd ef gh ij kl mn op qr st' }, 'code', 'abcdefghijklmnop'],
    [{ code: 'א\u00a0ב' }, 'code', 'אב'],
    [{ code: 12 }, 'code', '12'],
    [{ seed: 0 }, 'seed', 1],
    [{ seed: -5 }, 'seed', 1],
    [{ seed: 3000000000 }, 'seed', 2147483647],
    [{ seed: '42abc' }, 'seed', 42],
    [{ seed: 12.7 }, 'seed', 12],
    [{ seed: 2147483647 }, 'seed', 2147483647],
    [{ treasure: 'gold' }, 'treasure', NO_TREASURE],
    [{}, 'treasure', NO_TREASURE],
    [{ treasure: { place: long(81), clue: long(401), msg: long(301), hint: long(201) } }, 'treasure',
      { ...NO_TREASURE, place: long(80), clue: long(400), msg: long(300), hint: long(200) }],
    [{ treasure: { pic: PNG } }, 'treasure', { ...NO_TREASURE, pic: PNG }],
    // Older records have no costs and no young flag: they read as the defaults.
    [{}, 'hintMin', 5],
    [{}, 'skipMin', 15],
    [{ hintMin: 0, skipMin: 0 }, 'skipMin', 0],
    [{ hintMin: 31 }, 'hintMin', 30],
    [{ hintMin: -2 }, 'hintMin', 0],
    [{ hintMin: '7 דקות' }, 'hintMin', 7],
    [{ hintMin: 'x' }, 'hintMin', 5],
    [{ skipMin: 61 }, 'skipMin', 60],
    [{ young: true }, 'young', true],
    [{ young: 'true' }, 'young', false],
    [{ young: 1 }, 'young', false],
    [{}, 'stations', []],
    [{ stations: 'x' }, 'stations', []],
  ];
  for (const [input, key, want] of cases) {
    assert.deepEqual(plain(Core.normalize(input)[key]), want, JSON.stringify(input));
  }
});

test('normalize gives a fresh seed when none can be read', () => {
  for (const seed of [undefined, 'word', true, null, {}]) {
    const a = Core.normalize({ seed, stations: [{ place: 'a' }, { place: 'b' }] });
    const b = Core.normalize({ seed, stations: [{ place: 'a' }, { place: 'b' }] });
    assert.ok(Number.isInteger(a.seed) && a.seed >= 1 && a.seed <= 2147483647);
    assert.notEqual(a.seed, b.seed, String(seed));
    assert.notDeepEqual(plain(Core.codes(a)), plain(Core.codes(b)));
  }
});

test('normalize repairs teams with fallbacks by position', () => {
  const names = (d) => plain(d.teams.map((t) => t.name));
  const colors = (d) => plain(d.teams.map((t) => t.color));
  const two = ['האדומים', 'הכחולים'];
  assert.deepEqual(names(Core.normalize({})), two);
  assert.deepEqual(names(Core.normalize({ teams: [] })), two);
  assert.deepEqual(names(Core.normalize({ teams: 'x' })), two);
  const nine = Array.from({ length: 9 }, (_, i) => ({ name: 'ק' + i }));
  assert.equal(Core.normalize({ teams: nine }).teams.length, 8);

  const d = Core.normalize({
    teams: [
      { name: 'א', color: 'red' },
      null,
      { name: 'ג', color: '#ABCDEF' },
      { name: '', color: '#abc' },
      { name: '   ', color: '#12345g' },
      'a text',
      { name: 'ז'.repeat(50), color: ' #123456' },
    ],
  });
  assert.deepEqual(names(d), ['א', 'הכחולים', 'ג', 'הכתומים', '   ', 'התכלת', 'ז'.repeat(40)]);
  assert.deepEqual(colors(d), ['#e94f4f', '#2f7fe8', '#ABCDEF', '#f2a93b', '#9b59d6', '#18b4c4', '#e85fa8']);
  assert.equal(Core.normalize({ teams: [{}] }).teams[0].color, '#e94f4f');
});

test('normalize repairs stations and keeps empty rows', () => {
  const thirteen = Array.from({ length: 13 }, (_, i) => ({ place: 'מ' + i }));
  assert.equal(Core.normalize({ stations: thirteen }).stations.length, 12);
  const d = Core.normalize({
    stations: [null, 'x', { place: 'פ'.repeat(81), clue: 1, task: 'ת'.repeat(401), answer: 'ע'.repeat(121) }],
  });
  assert.deepEqual(plain(d.stations), [
    BLANK_ROW,
    BLANK_ROW,
    { ...BLANK_ROW, place: 'פ'.repeat(80), clue: '1', task: 'ת'.repeat(400), answer: 'ע'.repeat(120) },
  ]);
});

// A one-pixel PNG, the smallest picture a record holds.
const PNG = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=';

test('normalize keeps hints, answers to choose and pictures within their limits', () => {
  const row = (s) => plain(Core.normalize({ stations: [s] }).stations[0]);
  // [station as stored, the members it reads back with]
  const cases = [
    [{ hint: 'ר'.repeat(201) }, { hint: 'ר'.repeat(200) }],
    [{ choices: ['כן', 'לא', '', 'אולי', 'עוד'] }, { choices: ['כן', 'לא', '', 'אולי'] }],
    [{ choices: ['ב'.repeat(41), 5, null] }, { choices: ['ב'.repeat(40), '5', ''] }],
    [{ choices: 'כן/לא' }, { choices: [] }],
    [{ pic: PNG }, { pic: PNG }],
    [{ pic: PNG.replace('png', 'jpeg') }, { pic: PNG.replace('png', 'jpeg') }],
    [{ pic: 'data:image/svg+xml;base64,PHN2Zz4=' }, { pic: '' }],
    [{ pic: 'javascript:alert(1)' }, { pic: '' }],
    [{ pic: 'https://example.com/a.png' }, { pic: '' }],
    [{ pic: PNG + '"><script>' }, { pic: '' }],
    [{ pic: 'data:image/png;base64,' + 'A'.repeat(60000) }, { pic: '' }],
    [{ pic: 'data:image/png;base64,' + 'A'.repeat(60000 - 22) }, { pic: 'data:image/png;base64,' + 'A'.repeat(60000 - 22) }],
    [{ pic: ['x'] }, { pic: '' }],
  ];
  for (const [input, want] of cases) {
    assert.deepEqual(row(input), { ...BLANK_ROW, ...want }, JSON.stringify(input).slice(0, 80));
  }
});

test('normalize never changes its argument', () => {
  const input = { title: 'x'.repeat(100), code: 'a b', teams: [{ name: '' }], stations: [{ place: 1 }], seed: '5x' };
  const copy = JSON.parse(JSON.stringify(input));
  const d = Core.normalize(input);
  assert.deepEqual(input, copy);
  assert.notEqual(d.teams, input.teams);
  assert.notEqual(d.stations[0], input.stations[0]);
});

test('used keeps stations with a place or a clue, as the same objects', () => {
  const d = Core.normalize({
    seed: 1,
    stations: [{ place: 'a' }, {}, { clue: 'only a clue' }, { task: 'only a task' }, { answer: 'only' },
      { place: ' \n\u00a0', clue: '\t' }, { place: 'b' }],
  });
  const u = Core.used(d);
  assert.deepEqual(plain(u.map((s) => s.place || s.clue)), ['a', 'only a clue', 'b']);
  assert.equal(u[0], d.stations[0]);
  assert.equal(u[2], d.stations[6]);
});

test('Core.pack and Core.unpack carry a hunt with the kind hunt', () => {
  const d = hunt(['מטבח', 'סלון'], { code: 'שָׁלוֹם😀', title: 'בית "ישן" & <חדש>' });
  const p = Core.pack(d);
  const noPics = JSON.parse(JSON.stringify(d), (k, v) => (k === 'pic' ? undefined : v));
  assert.deepEqual(plain(Common.unpack(p, 'hunt')), noPics, 'the scrambled text holds no pictures');
  assert.deepEqual(plain(Core.unpack(p)), plain(d));
  assert.equal(p.pics, undefined, 'a hunt without pictures packs as before');
  assert.throws(() => Common.unpack(p, 'game'));
  const raw = { title: 'plain', seed: 9, _summary: 'gone', stations: [{ place: 'x' }] };
  assert.deepEqual(plain(Core.unpack(raw)), plain(Core.normalize(raw)));
  const fromNull = Core.unpack(null);
  assert.equal(fromNull.kind, 'hunt');
  assert.equal(fromNull.stations.length, 4);
});

test('Core.pack carries pictures beside the scrambled text, each checked again on the way back', () => {
  const jpeg = 'data:image/jpeg;base64,' + 'QUJD'.repeat(50);
  const png = 'data:image/png;base64,iVBORw0KGgo=';
  const d = hunt(['מטבח', 'סלון', 'גינה'], { treasure: { place: 'ארון', clue: 'רמז', pic: png } });
  d.stations[1].pic = jpeg;
  const p = plain(Core.pack(d));
  assert.deepEqual(p.pics, ['', jpeg, '', png]);
  assert.ok(!Buffer.from(p.packed, 'base64').toString('latin1').includes('QUJDQUJD'), 'no picture inside the scrambled text');
  assert.deepEqual(plain(Core.unpack(p)), plain(d));
  // What comes back passes the record's check: an address of another kind, or one past
  // the limit, is no picture; a list of the wrong shape changes nothing.
  const bad = { ...p, pics: ['javascript:alert(1)', 'data:image/svg+xml;base64,PHN2Zz4=', 'data:image/png;base64,' + 'A'.repeat(60000), 7] };
  const back = Core.unpack(bad);
  assert.deepEqual(plain(back.stations.map((s) => s.pic)), ['', '', '']);
  assert.equal(back.treasure.pic, '');
  assert.deepEqual(plain(Core.unpack({ ...p, pics: 'x' })).stations.map((s) => s.pic), ['', '', '']);
});

test('route: rotate and same orders', () => {
  const four = hunt(['a', 'b', 'c', 'd']);
  const same = hunt(['a', 'b', 'c', 'd'], { order: 'same' });
  const cases = [
    [four, 0, [0, 1, 2, 3]],
    [four, 1, [1, 2, 3, 0]],
    [four, 2, [2, 3, 0, 1]],
    [four, 4, [0, 1, 2, 3]],
    [four, 7, [3, 0, 1, 2]],
    [same, 0, [0, 1, 2, 3]],
    [same, 3, [0, 1, 2, 3]],
    [hunt(['a']), 5, [0]],
    [hunt([]), 2, []],
    [hunt(['a', '', 'b', '']), 1, [1, 0]],
  ];
  for (const [d, team, want] of cases) {
    assert.deepEqual(plain(Core.route(d, team)), want, `${d.order} ${d.stations.length} team ${team}`);
  }
  const three = hunt(['a', 'b', 'c'], { teams: Array.from({ length: 8 }, () => ({})) });
  for (let t = 0; t + 3 < 8; t++) assert.deepEqual(Core.route(three, t), Core.route(three, t + 3));
});

test('steps: the cards of a team along its route', () => {
  const d = hunt(['A', '', 'B', 'C'], { code: 'xyz', treasure: { clue: 'רמז למטמון', place: 'ארון' } });
  const cards = plain(Core.steps(d, 1)); // route 1, 2, 0: B, C, A
  const card = (k, at, atPlace, task, letter, clue, next) => ({ k, at, atPlace, task, letter, clue, pic: '', next });
  assert.deepEqual(cards, [
    card(0, null, 'בהתחלה, ביד', '', '', 'רמז לB', 1),
    card(1, 1, 'B', 'משימה בB', 'y', 'רמז לC', 2),
    card(2, 2, 'C', 'משימה בC', 'z', 'רמז לA', 0),
    card(3, 0, 'A', 'משימה בA', 'x', 'רמז למטמון', -1),
  ]);
  const none = plain(Core.steps(hunt([], { treasure: { clue: 'רמז' } }), 0));
  assert.deepEqual(none, [card(0, null, 'בהתחלה, ביד', '', '', 'רמז', -1)]);
  assert.equal(Core.steps(hunt(['a', 'b'], { code: 'q' }), 0)[2].letter, '', 'past the code: no letter');
  // Each card carries the picture of the place its clue leads to.
  const pics = hunt(['A', 'B'], { treasure: { clue: 'רמז', pic: 'data:image/png;base64,VA==' } });
  pics.stations[1].pic = 'data:image/jpeg;base64,Qg==';
  assert.deepEqual(plain(Core.steps(pics, 0).map((c) => c.pic)), ['', 'data:image/jpeg;base64,Qg==', 'data:image/png;base64,VA==']);
});

test('codes: the worked examples', () => {
  const cases = [
    [1, 3, ['100', '987', '386'], '514'],
    [12345, 4, ['215', '212', '282', '697'], '753'],
    [542, 2, ['289', '724'], '507'],
    [1, 0, [], '100'],
  ];
  for (const [seed, n, stations, treasure] of cases) {
    const d = hunt(Array.from({ length: n }, (_, i) => 'מקום ' + i), { seed });
    assert.deepEqual(plain(Core.codes(d)), { stations, treasure }, `seed ${seed}`);
  }
  const salt = hunt(['a', 'b', 'c'], { seed: 625341585 });
  const below = hunt(['a', 'b', 'c'], { seed: 625341584 });
  assert.deepEqual(plain(Core.codes(salt)), plain(Core.codes(below)));
});

test('codes depend only on the seed and the count of used stations', () => {
  for (const seed of [1, 2, 99, 777777, 2147483647]) {
    const a = hunt(['a', 'b', 'c'], { seed });
    const b = hunt(['', 'x', 'y', '', 'z', ''], { seed, title: 'other', code: 'abc' });
    assert.deepEqual(plain(Core.codes(a)), plain(Core.codes(b)));
    for (let n = 0; n < 12; n++) {
      const before = Core.codes(hunt(Array.from({ length: n }, (_, i) => 'p' + i), { seed }));
      const after = Core.codes(hunt(Array.from({ length: n + 1 }, (_, i) => 'p' + i), { seed }));
      assert.deepEqual(after.stations.slice(0, n), before.stations, `seed ${seed}, ${n} stations`);
      assert.equal(after.stations[n], before.treasure);
      assert.notEqual(after.treasure, before.treasure);
    }
  }
});

test('letter splits the secret code into the characters a person sees', () => {
  // Each code with the letters a reader counts in it.
  const cases = [
    ['אבג', ['א', 'ב', 'ג']],
    ['', []],
    ['😀ב', ['😀', 'ב']],
    ['a😀b', ['a', '😀', 'b']],
    ['שָׁלוֹם', ['שָׁ', 'ל', 'וֹ', 'ם']],
    ['🇮🇱א', ['🇮🇱', 'א']],
    ['❤️ב', ['❤️', 'ב']],
    ['👍🏽x', ['👍🏽', 'x']],
    ['👨‍👩‍👧z', ['👨‍👩‍👧', 'z']],
    ['1️⃣2', ['1️⃣', '2']],
    ['🏴󠁧󠁢󠁳󠁣󠁴󠁿q', ['🏴󠁧󠁢󠁳󠁣󠁴󠁿', 'q']],
    // Plain letters, split without the segmenter, beside a combining mark that must join.
    ['Ab9', ['A', 'b', '9']],
    ['ג׳ז', ['ג', '׳', 'ז']],
    ['e\u0301x', ['e\u0301', 'x']],
    ['ב\u05B0ב', ['ב\u05B0', 'ב']],
  ];
  // A browser without Intl.Segmenter (older phones) must agree with one that has it.
  const old = load({ Intl: {} }).Core;
  for (const core of [Core, old]) {
    for (const [code, want] of cases) {
      const d = core.normalize({ seed: 1, code, stations: [{ place: 'x' }] });
      const got = [];
      for (let i = 0; i <= want.length; i++) got.push(core.letter(d, i));
      assert.deepEqual(got, [...want, ''], code);
    }
  }
});

test('problems and cards count the letters a person sees', () => {
  const d = hunt(['a', 'b'], { code: 'שָׁלוֹם', treasure: { place: 'p', clue: 'c' } });
  assert.deepEqual(plain(Core.problems(d)).list, ['בקוד הסודי יש 4 אותיות, ויש רק 2 תחנות. כל תחנה נותנת אות אחת.']);
  assert.deepEqual(plain(Core.steps(d, 0).map((c) => c.letter)), ['', 'שָׁ', 'ל']);
});

test('answerOK compares normalised answers with each alternative', () => {
  const five = '5 / חמישה / חמש';
  const nes = 'נס גדול היה פה / נגהפ / נ ג ה פ';
  const cases = [
    ['חמישה', five, true],
    [' 5 ', five, true],
    ['חמש!', five, true],
    ['חמישה ילדים', five, true],
    ['חמישה ילדים קטנים', five, false],
    ['נ.ג.ה.פ', nes, true],
    ['נֵס גָּדוֹל הָיָה פֹּה', nes, true],
    ['נס  גדול\u00a0היה\tפה', nes, true],
    ['"נס" גדול, היה-פה?', nes, true],
    ['נס–גדול־היה״פה', nes, true],
    ['ABC', 'abc', true],
    ['Straße', 'STRASSE', false],
    ['', five, false],
    ['  ', five, false],
    ['?!.', '?', false],
    ['x', '', false],
    ['x', null, false],
    ['', '', false],
    ['a', 'b //  / c', false],
    ['שלום', 'שלומ', true],
    ['5', 'חמש', true],
    ['a/b', 'a/b', false],
    ['«a»', 'a', false],
    ['b', 'a/b', true],
    ['\u200Fשלום', 'שלום', true],
    ['שלום\u200E', '\u202Bשלום\u202C', true],
    ['\u2067שלום\u2069 \u061Cעולם', 'שלום עולם', true],
    ['שלום\u0085עולם', 'שלום עולם', true],
    ['e\u0301', '\u00e9', true],
    ['\ufb2a\u05dc\u05d5\u05dd', 'שלום', true],
    ['\u200F', '\u200F', false],
  ];
  for (const [typed, stored, want] of cases) {
    assert.equal(Core.answerOK(typed, stored), want, `${typed} against ${stored}`);
  }
  assert.equal(Core.norm, undefined, 'the answer normaliser stays inside Core');
});

test('answerOK forgives what children type, and nothing more', () => {
  const eight = '8 / שמונה';
  const seven = '7 / שבעה / שבע';
  const cases = [
    // Final letters typed as ordinary ones, and the other way round.
    ['שלומ', 'שלום', true], ['שלום', 'שלומ', true], ['ארצ', 'ארץ', true], ['כנף', 'כנפ', true],
    ['מלכ ונסיכ', 'מלך ונסיך', true], ['לחמ', 'לחם', true], ['לחמ', 'לחן', false],
    // Digits and Hebrew number words, both genders, construct forms, 0 to 20.
    ['שמונה', '8', true], ['8', 'שמונה', true], ['שבע', '7', true], ['שבעת', '7', true],
    ['שתיים', '2', true], ['שני', '2', true], ['שתי', 'שניים', true], ['שלושת', 'שלוש', true],
    ['אפס', '0', true], ['עשר', '10', true], ['עשרים', '20', true], ['אחת עשרה', '11', true],
    ['שתים עשרה', '12', true], ['12', 'שנים עשר', true], ['שבעה עשר', '17 / שבע עשרה', true],
    ['שמונה עשרה', '18', true], ['19', 'תשע עשרה', true],
    ['8', '9', false], ['תשע', '8', false], ['שבעה', '8', false], ['שמונה עשרה', '8', false],
    ['עשרים', '2', false], ['21', 'עשרים', false], ['שלוש', '13', false],
    // A number with one more word, before or after it, that is no number.
    ['שמונה רגליים', eight, true], ['8 רגליים', eight, true], ['רגליים 8', eight, true],
    ['שבע ימים', seven, true], ['7 ימים', seven, true], ['ימים שבעה', seven, true],
    ['שמונה רגליים ארוכות', eight, false], ['שמונה שמונה', eight, false], ['8 9', eight, false],
    ['שמונה מאות', eight, false], ['שמונה ושתיים', eight, false], ['תשע רגליים', eight, false],
    ['שמונה רגליים', 'שמונה רגליים / 8 רגליים', true], ['8 רגליים', 'שמונה רגליים', true],
    ['7 רגליים', 'שמונה רגליים', false], ['רגליים', eight, false],
    // One letter wrong, missing, extra or swapped, in alternatives of five letters or more.
    ['ירושליים', 'ירושלים', true], ['ירשלים', 'ירושלים', true], ['ירוושלים', 'ירושלים', true],
    ['ירשולים', 'ירושלים', true], ['ירושלימ', 'ירושלים', true], ['ירושלאם', 'ירושלים', true],
    ['דוד המלך', 'דוד המלכ', true], ['דוד המלח', 'דוד המלך', true], ['דודהמלך', 'דוד המלך', true],
    ['ירשליים', 'ירושלים', false], ['ירושליםםם', 'ירושלים', false], ['יורשליים', 'ירושלים', false],
    ['כלב', 'כלה', false], ['כלבה', 'כלבי', false], ['פיל', 'פילה', false], ['אבא', 'אמא', false],
    ['חמשה ילדים', 'שבעה ילדים', false], ['6 ילדים', '7 ילדים', false], ['12345', '12346', false],
    ['ab1cde', 'ab2cde', false], ['שמונה', 'שמונים', false],
    // What stays no answer or wrong.
    ['', eight, false], ['?!', eight, false], ['תפוח', 'בננה', false], ['שמונה', '', false],
  ];
  for (const [typed, stored, want] of cases) {
    assert.equal(Core.answerOK(typed, stored), want, `${typed} against ${stored}`);
  }
});

test('answers to choose: problems, what the game plays and the order it shows them in', () => {
  const base = { place: 'p', clue: 'c', task: 'כמה רגליים לעכביש?' };
  const cases = [
    // choices, reason, playable
    [[], '', []],
    [['8', '6'], '', ['8', '6']],
    [['8', '', '6', ''], '', ['8', '6']],
    [['8 🕷️', '6', '4', '10'], '', ['8 🕷️', '6', '4', '10']],
    [['', '', '', ''], 'בשאלה עם תשובות לבחירה צריך למלא לפחות 2 תשובות', []],
    [['8', ' ', '', ''], 'בשאלה עם תשובות לבחירה צריך למלא לפחות 2 תשובות', []],
    [['', '6', '4'], 'בשאלה עם תשובות לבחירה חסרה התשובה הנכונה (הראשונה)', []],
    [['שמונה', '6', 'שמונה!'], 'בשאלה עם תשובות לבחירה יש שתי תשובות זהות', []],
    [['ארץ', 'ארצ'], 'בשאלה עם תשובות לבחירה יש שתי תשובות זהות', []],
  ];
  for (const [choices, why, playable] of cases) {
    const d = Core.normalize({ title: 't', treasure: { place: 'x', clue: 'y' },
      stations: [{ ...base, choices, answer: '...' }, { place: 'q', clue: 'r' }] });
    const s = d.stations[0];
    assert.deepEqual(plain(Core.choicesOf(s)), playable, JSON.stringify(choices));
    const marks = plain(Core.problems(d).marks);
    // A station in choice mode is not asked for its typed answer ('...' is never named).
    assert.equal(marks[0] || '', choices.length ? why : 'בתשובה יש רק סימנים, ולכן המשחק לא יבדוק אותה', JSON.stringify(choices));
    assert.equal(Core.rightAnswer(s), playable.length ? playable[0] : '');
    const order = plain(Core.choiceOrder(d, 0));
    assert.deepEqual([...order].sort(), playable.map((_, k) => k), 'every choice once');
    assert.deepEqual(plain(Core.choiceOrder(Core.normalize(d), 0)), order, 'the same order every time');
  }
  // Across seeds and stations the right answer does not always stand first.
  const firsts = new Set();
  for (let seed = 1; seed <= 40; seed++) {
    const d = Core.normalize({ seed, stations: [{ place: 'p', clue: 'c', choices: ['a', 'b', 'c', 'd'] }] });
    firsts.add(Core.choiceOrder(d, 0)[0]);
  }
  assert.equal(firsts.size, 4);
});

test('an answer of signs alone is no answer: nothing typed can match it', () => {
  const cases = [
    // stored answer, can be checked
    ['', false], ['   ', false], ['-', false], ['?', false], ['...', false], ['/', false], ['//', false],
    ['״ - ׳ / !?', false], ['\u05B8', false], ['\u200F.\u200F', false],
    ['5', true], ['- / כן', true], ['a/b', true], ['½', true], ['#', true],
  ];
  for (const [stored, want] of cases) {
    assert.equal(Core.hasAnswer(stored), want, JSON.stringify(stored));
    // The promise behind it: an answer that can't be checked is never matched, the
    // stored text itself included.
    if (!want) assert.equal(Core.answerOK(stored, stored), false, JSON.stringify(stored));
  }
});

test('problems name a station whose answer is signs alone, after its place and clue', () => {
  const d = hunt(['a', 'b', 'c'], { treasure: { place: 'p', clue: 'c' } });
  d.stations[0].answer = '...';
  d.stations[1].answer = '- / כן';
  d.stations.push({ place: '', clue: 'רמז', task: '', answer: '?' });
  assert.deepEqual(plain(Core.problems(d)), {
    list: ['תחנה 1: בתשובה יש רק סימנים, ולכן המשחק לא יבדוק אותה.', 'תחנה 4: חסר המקום שבו מחביאים.'],
    marks: { 0: 'בתשובה יש רק סימנים, ולכן המשחק לא יבדוק אותה', 3: 'חסר המקום שבו מחביאים' },
  });
});

test('the text readers of Core never throw, whatever they are given', () => {
  const hostile = [Object.create(null), { toString() { throw new Error('x'); } }, Symbol('s'), 10n, [1, [2]], () => 1];
  for (const v of hostile) {
    assert.equal(Core.answerOK(v, 'x'), false);
    assert.equal(Core.answerOK('x', v), false);
    assert.doesNotThrow(() => Core.hasAnswer(v));
    const d = Core.normalize({ seed: 1, stations: [{ place: 'a' }] });
    d.code = v;
    d.title = v;
    d.stations[0].clue = v;
    assert.doesNotThrow(() => [Core.letter(d, 0), Core.problems(d), Core.used(d), Core.summary(d)]);
  }
});

test('problems of a blank hunt: four messages and no marks', () => {
  const p = plain(Core.problems(Core.blank()));
  assert.deepEqual(p, {
    list: ['לחיפוש אין שם.', 'צריך לפחות 2 תחנות.', 'חסר המקום של המטמון.', 'חסר הרמז שמוביל למטמון.'],
    marks: {},
  });
});

test('problems: rule order, one message per row, rows counted with empty ones', () => {
  const d = Core.normalize({
    title: ' ',
    code: 'abcd😀',
    stations: [
      {},
      { clue: 'רמז בלי מקום' },
      { place: 'מקום בלי רמז' },
      { task: 'רק משימה', answer: 'רק תשובה' },
      { place: 'מלא', clue: 'מלא' },
      { place: ' ', clue: ' ' },
    ],
    treasure: { clue: 'רמז' },
  });
  assert.deepEqual(plain(Core.problems(d)), {
    list: [
      'לחיפוש אין שם.',
      'תחנה 2: חסר המקום שבו מחביאים.',
      'תחנה 3: חסר הרמז שמוביל לכאן.',
      'חסר המקום של המטמון.',
      'בקוד הסודי יש 5 אותיות, ויש רק 3 תחנות. כל תחנה נותנת אות אחת.',
    ],
    marks: { 1: 'חסר המקום שבו מחביאים', 2: 'חסר הרמז שמוביל לכאן' },
  });
});

test('problems: a complete hunt has none, and a code may be as long as the stations', () => {
  const full = hunt(['a', 'b', 'c'], { code: 'אבג', treasure: { place: 'p', clue: 'c' } });
  assert.deepEqual(plain(Core.problems(full)), { list: [], marks: {} });
  const one = hunt(['a'], { code: 'אב', treasure: { place: 'p', clue: 'c' } });
  assert.deepEqual(plain(Core.problems(one)).list, [
    'צריך לפחות 2 תחנות.',
    'בקוד הסודי יש 2 אותיות, ויש רק תחנה אחת. כל תחנה נותנת אות אחת.',
  ]);
  // No station yet reads as words, not as "0 תחנות"; one letter agrees as one.
  const none = hunt([], { code: 'א', treasure: { place: 'p', clue: 'c' } });
  assert.deepEqual(plain(Core.problems(none)).list, [
    'צריך לפחות 2 תחנות.',
    'בקוד הסודי יש אות אחת, ועדיין אין תחנות. כל תחנה נותנת אות אחת.',
  ]);
});

test('orgCode: four digits from the seed alone, the same every time', () => {
  const a = hunt(['a', 'b'], { seed: 12345 });
  const code = Core.orgCode(a);
  assert.match(code, /^[1-9][0-9]{3}$/);
  assert.equal(Core.orgCode(Core.normalize(JSON.parse(JSON.stringify(a)))), code, 'same seed, same code');
  assert.equal(Core.orgCode(hunt(['x', 'y', 'z'], { seed: 12345, code: 'אבג' })), code, 'stations and code do not move it');
  const seen = new Set();
  for (let seed = 1; seed <= 200; seed++) seen.add(Core.orgCode(hunt(['a'], { seed })));
  assert.ok(seen.size > 150, 'different hunts mostly get different codes');
});

test('summary: used stations, teams and the secret code', () => {
  const cases = [
    [Core.blank(), 'עדיין אין תחנות · 2 קבוצות'],
    [hunt(['a', '', 'b', 'c']), '3 תחנות · 2 קבוצות'],
    [hunt(['a'], { code: 'x', teams: [{}] }), 'תחנה אחת · קבוצה אחת · קוד סודי'],
  ];
  for (const [d, want] of cases) assert.equal(Core.summary(d), want);
});
