/* Tests of the Common page script, loaded as the host serves it. */
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const vm = require('node:vm');
const { load, source, plain } = require('./load.js');

const { Common, context } = load();

test('the joined scripts fit inside a page and add only their own objects', () => {
  const src = source();
  // They are placed inline in a script element...
  assert.doesNotMatch(src, /<\/script/i);
  assert.doesNotMatch(src, /<!--/);
  // ...before the host fills the page's other placeholders.
  assert.doesNotMatch(src, /__[A-Z]+__/);
  const before = new Set(Object.keys(vm.createContext({ TextEncoder, TextDecoder, atob, btoa })));
  const added = Object.keys(context).filter((k) => !before.has(k));
  assert.deepEqual(added.sort(), ['Common', 'Core', 'Finish', 'Kit', 'KitDoc', 'KitFit', 'KitStyle', 'Marks', 'Phrases', 'Pics']);
  assert.deepEqual(Object.keys(Common), ['THEMES', 'esc', 'str', 'int', 'rng', 'newSeed', 'pack', 'unpack', 'art', 'R']);
});

test('THEMES: six designs in picker order with six-digit colours', () => {
  assert.deepEqual(Object.keys(Common.THEMES), ['chanukah', 'purim', 'pesach', 'torah', 'kids', 'general']);
  for (const [key, t] of Object.entries(Common.THEMES)) {
    assert.ok(t.name, key);
    for (const c of ['a', 'b', 'c', 'ink', 'paper']) assert.match(t[c], /^#[0-9a-f]{6}$/, `${key}.${c}`);
  }
  assert.equal(Common.THEMES.torah.name, 'תורה ופרשה');
  assert.equal(Common.THEMES.general.a, '#38d39f');
});

test('esc makes any value safe for markup and attributes', () => {
  const cases = [
    ["a<b & 'c'", 'a&lt;b &amp; &#39;c&#39;'],
    ['<img src="x" onerror=\'y\'>', '&lt;img src=&quot;x&quot; onerror=&#39;y&#39;&gt;'],
    ['&amp;', '&amp;amp;'],
    ['שלום 😀', 'שלום 😀'],
    [null, ''],
    [undefined, ''],
    [0, '0'],
    [false, 'false'],
    [['<a>', 1], '&lt;a&gt;,1'],
    [Object.create(null), ''],
  ];
  for (const [v, want] of cases) assert.equal(Common.esc(v), want, String(want));
});

test('str gives the text form cut to max UTF-16 code units', () => {
  const cases = [
    [null, 5, ''],
    [undefined, 5, ''],
    [987, 2, '98'],
    ['abc', 3, 'abc'],
    ['abcd', 3, 'abc'],
    ['😀😀', 3, '😀'],
    ['a😀', 2, 'a'],
    ['\ud83d', 1, '\ud83d'],
    ['😀', 2, '😀'],
    [true, 10, 'true'],
    [12.5, 10, '12.5'],
    [{}, 4, '[obj'],
  ];
  for (const [v, max, want] of cases) assert.equal(Common.str(v, max), want, `${String(v)} ${max}`);
});

test('int reads the leading integer and bounds it, or gives the default', () => {
  // Bounds 1 and 10, default 5.
  const cases = [
    ['abc', 5],
    ['12abc', 10],
    [0, 1],
    [' 7', 7],
    ['\u00a0\n7', 7],
    [3.7, 3],
    ['-3', 1],
    ['+4', 4],
    ['--4', 5],
    ['4 5', 4],
    ['', 5],
    [null, 5],
    [undefined, 5],
    [true, 5],
    [[8], 8],
    ['99999999999999999999999', 10],
  ];
  for (const [v, want] of cases) assert.equal(Common.int(v, 1, 10, 5), want, JSON.stringify(v));
  const def = { no: 'integer' };
  assert.equal(Common.int('x', 1, 10, def), def, 'the default comes back unchanged');
});

test('rng is Mulberry32 with its check values', () => {
  const g = Common.rng(1);
  const words = [g(), g(), g()].map((x) => x * 4294967296);
  assert.deepEqual(words, [2693262067, 11749833, 2265367787]);
  assert.equal(Common.rng(1)(), 0.6270739405881613);
});

test('rng seeds the way the script engine converts to 32 bits, 0 as 1', () => {
  const first = (seed) => {
    const g = Common.rng(seed);
    return [g(), g(), g(), g()];
  };
  const same = [
    [0, 1],
    [2 ** 32 + 5, 5],
    [-1, 2 ** 32 - 1],
    [5.9, 5],
    [-0.5, 1],
    [NaN, 1],
    [undefined, 1],
    [2 ** 32, 1],
  ];
  for (const [a, b] of same) assert.deepEqual(first(a), first(b), `${a} like ${b}`);
  assert.notDeepEqual(first(2), first(1));
  const g = Common.rng(12345);
  for (let i = 0; i < 1000; i++) {
    const x = g();
    assert.ok(x >= 0 && x < 1);
  }
});

test('newSeed spans 1 to 2147483647', () => {
  const page = load();
  const seedAt = (r) => {
    vm.runInContext(`Math.random = function () { return ${r}; };`, page.context);
    return page.Common.newSeed();
  };
  assert.equal(seedAt(0), 1);
  assert.equal(seedAt(0.5), 1073741824);
  assert.equal(seedAt(1 - 2 ** -53), 2147483647);
  const s = Common.newSeed();
  assert.ok(Number.isInteger(s) && s >= 1 && s <= 2147483647);
});

test('pack and unpack round trip any record', () => {
  const records = [
    { title: 'חיפוש', n: [1, 2, 3], nested: { ok: true, none: null } },
    { t: 'בְּרֵאשִׁית בָּרָא', q: '"quoted" \'single\' \\ back' },
    { e: '😀🎉 emoji 👨‍👩‍👧', mix: 'abc אבג 123' },
    {},
    [1, 'two', { three: 3 }],
    'a plain text',
  ];
  for (const d of records) {
    const p = Common.pack(d, 'hunt');
    assert.deepEqual(Object.keys(p), ['packed', 'n']);
    assert.equal(p.n, JSON.stringify(d).length);
    assert.match(p.packed, /^[A-Za-z0-9+/]*={0,2}$/);
    assert.deepEqual(plain(Common.unpack(p, 'hunt')), d);
  }
});

test('pack counts n in UTF-16 code units and hides the text', () => {
  const p = Common.pack({ a: '😀' }, 'hunt');
  assert.equal(p.n, 10); // {"a":"😀"} is 8 characters, the emoji two units
  const secret = Common.pack({ answer: 'secret-answer' }, 'hunt');
  assert.ok(!Buffer.from(secret.packed, 'base64').toString('latin1').includes('secret'));
});

test('unpack passes through what is not packed', () => {
  const rec = { title: 'x' };
  const emptyPacked = { packed: '', n: 3 };
  for (const v of [rec, emptyPacked, null, undefined, 5, 'text']) {
    assert.equal(Common.unpack(v, 'hunt'), v);
  }
});

test('unpack fails on forms that do not decode', () => {
  const hunt = { v: 1, kind: 'hunt', title: 'מטמון בבית', stations: [{ place: 'במטבח', clue: 'איפה שמבשלים' }] };
  const p = Common.pack(hunt, 'hunt');
  const bytes = Buffer.from(p.packed, 'base64');
  const flip = (i, mask) => {
    const b = Buffer.from(bytes);
    b[i] ^= mask;
    return { packed: b.toString('base64'), n: p.n };
  };
  const broken = [
    ['another kind word', p, 'game'],
    ['a changed n', { packed: p.packed, n: p.n + 1 }, 'hunt'],
    ['a longer n', { packed: p.packed, n: p.n * 10 }, 'hunt'],
    ['broken base64', { packed: '@@@@', n: p.n }, 'hunt'],
    ['bytes that are not UTF-8', flip(0, 0x80), 'hunt'],
    ['text that is not JSON', flip(0, 0x01), 'hunt'],
  ];
  for (const [what, form, kind] of broken) {
    assert.throws(() => Common.unpack(form, kind), undefined, what);
  }
});

// Tags of a markup text must nest properly; a typo in a drawing shows here.
function assertWellFormed(svg) {
  const stack = [];
  for (const m of svg.matchAll(/<(\/?)([a-z]+)\b[^>]*?(\/?)>/g)) {
    if (m[1]) assert.equal(stack.pop(), m[2], svg);
    else if (!m[3]) stack.push(m[2]);
  }
  assert.deepEqual(stack, []);
  assert.doesNotMatch(svg.replace(/<[^>]*>/g, ''), /\S/, 'no loose text');
  for (const d of svg.matchAll(/ d="([^"]*)"/g)) assert.match(d[1], /^[MLHVCSQAZ0-9 .-]+$/i);
  assert.doesNotMatch(svg, /NaN|undefined/);
}

test('art sizes: width s, height 0.95 s in the shortest form', () => {
  const cases = [
    [26, '26', '24.7'],
    [40, '40', '38'],
    [58, '58', '55.099999999999994'],
    [150, '150', '142.5'],
    [0, '80', '76'],
    [undefined, '80', '76'],
  ];
  for (const key of ['general', 'nothing']) {
    for (const [size, w, h] of cases) {
      const svg = Common.art(key, size);
      assert.ok(svg.startsWith('<svg '), svg);
      assert.match(svg, new RegExp(` width="${w}" height="${h}"`), `${key} ${size}`);
      assert.match(svg, / viewBox="0 0 80 76"/);
      assert.match(svg, / aria-hidden="true"/);
    }
  }
});

test('art draws each design in its accent colour alone', () => {
  for (const [key, t] of Object.entries(Common.THEMES)) {
    const svg = Common.art(key, 40);
    assertWellFormed(svg);
    assert.match(svg, /<path|<circle|<rect/, key);
    const colours = new Set(svg.match(/#[0-9a-f]{6}/gi));
    assert.deepEqual([...colours], [t.a], key);
    assert.match(svg, /fill="none" stroke="[^"]+" stroke-width="3"/, key);
  }
});

test('art of an unknown key is an empty picture', () => {
  for (const key of ['nothing', 'toString', '__proto__', '', null, undefined, 3]) {
    assert.equal(Common.art(key, 40),
      '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 80 76" width="40" height="38" aria-hidden="true"></svg>');
  }
});

test('R sets the text of the options record it is given', () => {
  const o = { b: true, size: 12 };
  const run = Common.R('שלום', o);
  assert.equal(run, o);
  assert.deepEqual(plain(run), { b: true, size: 12, text: 'שלום' });
  assert.deepEqual(plain(Common.R(5)), { text: '5' });
  assert.deepEqual(plain(Common.R(null)), { text: '' });
  assert.notEqual(Common.R('a'), Common.R('a'), 'a new record each time without options');
});
