/* Pictures of the places in the kit: the size read from a picture's header, the box that
 * keeps its shape, and where the printed kit and the Word kit put a picture (under the
 * clue that leads to its place, small in the guide), through the escaper. */
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { load, plain } = require('./load.js');

const { Core, Kit, KitDoc, Pics } = load();

// A PNG header of w x h (signature and IHDR; the rest of the file does not matter here).
function png(w, h) {
  const b = Buffer.alloc(33);
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]).copy(b, 0);
  b.writeUInt32BE(13, 8);
  b.write('IHDR', 12, 'latin1');
  b.writeUInt32BE(w, 16);
  b.writeUInt32BE(h, 20);
  return 'data:image/png;base64,' + b.toString('base64');
}

// A JPEG's start: SOI, an APP0 segment, a quantisation table segment, then a frame of
// the given kind (0xc0 baseline, 0xc2 progressive) of w x h.
function jpeg(w, h, sof = 0xc0) {
  const app0 = [0xff, 0xe0, 0, 16, 0x4a, 0x46, 0x49, 0x46, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0];
  const dqt = [0xff, 0xdb, 0, 4, 0, 0];
  const frame = [0xff, sof, 0, 11, 8, h >> 8, h & 255, w >> 8, w & 255, 1, 1, 0x11, 0];
  return 'data:image/jpeg;base64,' + Buffer.from([0xff, 0xd8, ...app0, ...dqt, ...frame, 0xff, 0xd9]).toString('base64');
}

test('picSize reads the size from the header; picBox keeps the shape within its bounds', () => {
  const cases = [
    ['PNG', png(640, 427), { w: 640, h: 427 }],
    ['baseline JPEG', jpeg(480, 640), { w: 480, h: 640 }],
    ['progressive JPEG', jpeg(300, 200, 0xc2), { w: 300, h: 200 }],
    ['not a data address', 'https://example.com/a.png', null],
    ['a JPEG cut short', 'data:image/jpeg;base64,/9j/', null],
    ['broken base64', 'data:image/png;base64,@@@@', null],
  ];
  for (const [name, pic, size] of cases) assert.deepEqual(plain(Pics.picSize(pic)), size, name);
  assert.deepEqual(plain(Pics.picBox(png(640, 427), 120, 90)), { w: 120, h: 80 });
  assert.deepEqual(plain(Pics.picBox(jpeg(480, 640), 120, 90)), { w: 67, h: 90 });
  assert.deepEqual(plain(Pics.picBox('data:image/png;base64,AAAA', 120, 90)), { w: 120, h: 90 }, 'unknown: 4:3');
});

function hunt(fields) {
  return Core.normalize({
    title: 'ציד', seed: 5, mode: 'phone', order: 'rotate',
    teams: [{ name: 'א', color: '#e94f4f' }, { name: 'ב', color: '#2f7fe8' }],
    stations: [
      { place: 'מטבח', clue: 'רמז למטבח', pic: png(640, 480) },
      { place: 'סלון', clue: 'רמז לסלון' },
    ],
    treasure: { place: 'ארון', clue: 'רמז לארון', msg: 'יש', pic: jpeg(480, 640) },
    ...fields,
  });
}

test('the printed kit: the picture beside the clue that leads to its place, and small in the guide', () => {
  const d = hunt();
  const kit = Kit.kitParts(d, ['guide', 'clues']);
  const body = kit.body;
  // Per team: one card leads to the kitchen, one to the treasure; the living room has none.
  const cards = body.split('<div class="card ').slice(1);
  const withPic = cards.filter((c) => c.includes('class="cpic"'));
  assert.equal(withPic.length, 4);
  for (const c of withPic) assert.match(c, /<div class="clueRow"><p class="clue">(🧭 רמז למטבח|🏆 רמז לארון)<\/p><img class="cpic"/);
  assert.ok(cards.filter((c) => c.includes('רמז לסלון')).every((c) => !c.includes('<img')));
  // The guide's stations table: a small copy under the place's name.
  assert.equal((body.match(/class="gpic"/g) || []).length, 2);
  assert.ok(body.includes('<b>מטבח</b><img class="gpic" src="' + d.stations[0].pic + '"'));
  assert.match(kit.css, /\.card \.cpic \{[^}]*object-fit: contain/);
});

test('a picture enters the kit only through the record\'s check and the escaper', () => {
  const sneaky = hunt({ stations: [{ place: 'מטבח', clue: 'רמז', pic: 'data:image/png;base64,AAAA" onerror="alert(1)' },
    { place: 'סלון', clue: 'רמז' }] });
  const body = Kit.kitParts(sneaky, ['guide', 'clues']).body;
  assert.ok(!body.includes('onerror'));
  assert.equal((body.match(/class="gpic"/g) || []).length, 1, 'only the treasure\'s picture');
  // An escaped address is the same address: base64 holds nothing the escaper changes.
  assert.equal(Core.esc(png(1, 1)), png(1, 1));
});

test('the Word kit: a picture run under the clue and in the guide, sized to keep its shape', () => {
  const d = hunt();
  const doc = plain(KitDoc.kitDoc(d, ['guide', 'clues']));
  const runs = [];
  const walk = (v) => {
    if (Array.isArray(v)) v.forEach(walk);
    else if (v && typeof v === 'object') {
      if (v.img) runs.push(v);
      else Object.values(v).forEach(walk);
    }
  };
  walk(doc.blocks);
  // Guide: the kitchen and the treasure; cards: two per team.
  assert.equal(runs.length, 6);
  const kitchen = runs.filter((r) => r.img === d.stations[0].pic);
  const treasure = runs.filter((r) => r.img === d.treasure.pic);
  assert.deepEqual(kitchen.map((r) => [r.w, r.h]), [[60, 45], [120, 90], [120, 90]]);
  assert.deepEqual(treasure.map((r) => [r.w, r.h]), [[33, 45], [67, 90], [67, 90]]);
  for (const r of runs) assert.ok(Number.isInteger(r.w) && Number.isInteger(r.h), 'whole points, as the model needs');
  // In a card the picture follows the clue.
  const table = doc.blocks.find((b) => b.t === 'table' && b.border === 'dashed');
  const cell = table.rows[0][0];
  const at = cell.paras.findIndex((p) => p.some((r) => r.img));
  assert.equal(cell.paras[at - 1][0].text, 'רמז למטבח');
});

test('a young hunt\'s cards put the picture first, across the card, and their text larger', () => {
  const kit = Kit.kitParts(hunt({ young: true }), ['clues']);
  const cards = kit.body.split('<div class="card ').slice(1);
  const first = cards.find((c) => c.includes('רמז למטבח'));
  assert.match(first, /^young f0"><div class="top">.*?<\/div><img class="ypic" src="data:image\/png;base64,[^"]+" alt="תמונה של המקום"><h3>/);
  assert.ok(!first.includes('clueRow'));
  assert.ok(cards.every((c) => c.startsWith('young ')), 'every card of a young hunt is large');
  const size = (sel) => Number(new RegExp(sel.replace(/\./g, '\\.') + ' \\.clue \\{ font-size: ([\\d.]+)pt').exec(kit.css)[1]);
  assert.ok(size('.card.young.f0') > size('.card.f0') * 1.25);
});
