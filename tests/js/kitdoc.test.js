/* Tests of KitDoc.kitDoc, the Word form of the print kit: the blocks of each
 * part, the page breaks, both game modes, with and without a secret code. */
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { load, plain } = require('./load.js');
const { sampleHunt } = require('./kitdoc_sample.js');

const { Core, Kit, KitDoc } = load();

function doc(d, parts) {
  return plain(KitDoc.kitDoc(d, parts));
}

function kinds(blocks) {
  return blocks.map((b) => b.t);
}

// The texts of a cell, paragraph by paragraph.
function cellText(cell) {
  return cell.paras.map((p) => p.map((r) => r.text).join(''));
}

function small(fields) {
  return {
    title: 'ציד',
    seed: 1,
    teams: [{ name: 'א', color: '#e94f4f' }, { name: 'ב', color: '#2F7FE8' }],
    stations: [
      { place: 'מקום 1', clue: 'רמז 1', task: 'משימה 1', answer: 'תשובה 1' },
      { place: 'מקום 2', clue: 'רמז 2', task: '', answer: '' },
    ],
    treasure: { place: 'ארון', clue: 'רמז למטמון', msg: 'כל הכבוד' },
    ...fields,
  };
}

test('the document carries the name and the credit, and the parts come in the kit\'s order', () => {
  const d = doc(small({ title: '' }), ['treasure', 'guide', 'nothing']);
  assert.equal(d.title, 'dod ev ivadid');
  assert.equal(d.credit, Kit.CREDIT);
  assert.equal(d.blocks[0].t, 'h1'); // the guide first
  assert.equal(d.blocks[0].runs[0].text, 'dod ev ivadid');
  assert.deepEqual(doc(small(), ['nothing']).blocks, []);
  assert.deepEqual(doc(small(), []), doc(small()));
  assert.deepEqual(doc(small(), null), doc(small(), ['guide', 'signs', 'clues', 'help', 'sheets', 'treasure']));
});

test('guide and treasure of two teams give the listed block sequence', () => {
  // The guide ends with its lines on help, finish codes and the organiser's code (phone mode).
  const head = ['h1', 'p', 'h2', 'table', 'h2', 'p', 'p', 'p', 'p', 'p', 'break'];
  assert.deepEqual(kinds(doc(small(), ['guide', 'treasure']).blocks), [...head, 'table', 'break', 'table', 'break', 'table']);
  const noMsg = small({ treasure: { place: 'ארון', clue: 'ר', msg: '' } });
  const page = doc(noMsg, ['treasure']).blocks[0].rows[0][0].paras;
  assert.equal(page.length, 1, 'the heading alone: no picture without one, no line for an empty message');
});

test('no document begins with a page break, whichever part comes first', () => {
  for (const p of Kit.PARTS) {
    const blocks = doc(small(), [p.id]).blocks;
    assert.notEqual(blocks[0].t, 'break', p.id);
    assert.equal(blocks.filter((b) => b.t === 'break').length,
      { guide: 0, signs: 2, clues: 1, help: 0, sheets: 1, treasure: 2 }[p.id], p.id);
  }
});

test('the guide\'s stations table in phone mode, with a code', () => {
  const d = doc(small({ code: 'אב' }), ['guide']);
  const [h1, sub, h2, table, h2b, route1, route2, help, finish, org] = d.blocks;
  assert.deepEqual(h1, { t: 'h1', runs: [{ color: '0b1d49'.replace('0b1d49', '06283d'), text: 'ציד' }] });
  assert.deepEqual(sub, { t: 'p', runs: [{ color: '555555', text: 'מדריך למארגן · 2 תחנות · 2 קבוצות · קוד סודי' }] });
  assert.deepEqual(h2, { t: 'h2', runs: [{ color: '06283d', text: 'התחנות' }] });
  assert.equal(table.head, true);
  assert.deepEqual(table.widths, [5, 18, 8, 30, 27, 12]);
  assert.deepEqual(table.rows[0][0], { paras: [[{ b: true, color: 'FFFFFF', text: '#' }]], shade: '06283d' });
  assert.deepEqual(table.rows[0].map((c) => cellText(c)[0]), ['#', 'איפה מחביאים', 'קוד', 'הרמז', 'המשימה', 'תשובה']);
  const codes = Core.codes(Core.normalize(small()));
  assert.deepEqual(table.rows[1].map((c) => cellText(c)[0]),
    ['1', 'מקום 1', codes.stations[0], 'רמז 1', 'משימה 1', 'תשובה 1  · אות: א']);
  assert.deepEqual(table.rows[2].map((c) => cellText(c)[0]),
    ['2', 'מקום 2', codes.stations[1], 'רמז 2', '—', '—  · אות: ב']);
  assert.deepEqual(table.rows[3].map((c) => cellText(c)[0]),
    ['🏆', 'ארון', codes.treasure, 'רמז למטמון', 'כל הכבוד', 'קוד: אב']);
  assert.deepEqual(table.rows[1][1].paras[0][0], { b: true, text: 'מקום 1' });
  assert.deepEqual(table.rows[1][2].paras[0][0], { b: true, text: codes.stations[0] });
  assert.deepEqual(h2b.runs[0].text, 'המסלול של כל קבוצה');
  assert.deepEqual(route1, { t: 'p', runs: [{ b: true, color: 'e94f4f', text: '● א: ' }, { text: 'מקום 1 ← מקום 2 ← 🏆 ארון' }], space: 3 });
  // A colour stored in capitals is written in capitals.
  assert.deepEqual(route2.runs, [{ b: true, color: '2F7FE8', text: '▲ ב: ' }, { text: 'מקום 2 ← מקום 1 ← 🏆 ארון' }]);
  assert.deepEqual(help, { t: 'p', runs: [{ text: Kit.helpGuideLine(Core.normalize(small())) }] });
  assert.deepEqual(finish, { t: 'p', runs: [{ text: Kit.FINISH_LINE }] });
  const orgCode = Core.orgCode(Core.normalize(small()));
  assert.deepEqual(org, { t: 'p', runs: [{ text: Kit.ORG_LINE[0] }, { b: true, text: orgCode }, { text: Kit.ORG_LINE[1] }] });
  const paper = JSON.stringify(doc(small({ mode: 'paper' }), ['guide']));
  assert.ok(!paper.includes(Kit.FINISH_LINE), 'paper mode has no finish codes');
  assert.ok(!paper.includes(Kit.ORG_LINE[0]), 'nor an organiser\'s code');
});

test('paper mode: five columns and signs without a code; without a code no letters', () => {
  const d = doc(small({ mode: 'paper' }), ['guide', 'signs', 'sheets']);
  const table = d.blocks[3];
  assert.deepEqual(table.widths, [5, 20, 35, 28, 12]);
  for (const row of table.rows) assert.equal(row.length, 5);
  assert.deepEqual(table.rows.at(-1).map((c) => cellText(c)[0]), ['🏆', 'ארון', 'רמז למטמון', 'כל הכבוד', '—']);
  assert.equal(cellText(table.rows[1][4])[0], 'תשובה 1');
  const texts = JSON.stringify(d.blocks);
  assert.ok(!texts.includes('הקלידו בטלפון'));
  assert.ok(!texts.includes('הקוד הסודי'));
});

test('empty texts in the stations table show a dash', () => {
  const d = doc(small({ stations: [{ place: '', clue: 'רק רמז' }, { place: 'מקום', clue: '' }] }), ['guide']);
  const rows = d.blocks[3].rows;
  assert.deepEqual(rows[1].map((c) => cellText(c)[0]).slice(1), ['—', rows[1][2].paras[0][0].text, 'רק רמז', '—', '—']);
  assert.deepEqual(rows[2].map((c) => cellText(c)[0]).slice(3), ['—', '—', '—']);
});

test('a station sign and the treasure sign, in phone mode: one centred cell per page', () => {
  const d = doc(small({ code: 'א', theme: 'purim' }), ['signs']);
  const codes = Core.codes(Core.normalize(small()));
  const gap = [{ size: 10, text: '' }];
  assert.deepEqual(kinds(d.blocks), ['table', 'break', 'table', 'break', 'table']);
  const sign = (b) => {
    assert.deepEqual({ ...b, rows: undefined }, { t: 'table', border: 'dashed', center: true, height: 690, rows: undefined });
    assert.equal(b.rows.length, 1);
    assert.equal(b.rows[0].length, 1);
    return b.rows[0][0].paras;
  };
  assert.deepEqual(sign(d.blocks[0]), [
    [{ size: 9, color: '888888', text: 'תחנה 1 · איפה להחביא: מקום 1' }], gap,
    [{ b: true, size: 32, color: '3b0f5c', text: 'מצאתם תחנה!' }], gap,
    [{ size: 16, text: 'הקלידו בטלפון את הקוד:' }],
    [{ b: true, size: 60, color: '8e2bd1', text: codes.stations[0] }], gap,
    [{ b: true, size: 16, text: 'משימה 1' }], gap,
    [{ size: 16, text: 'האות שלכם לקוד הסודי: ' }, { b: true, size: 30, color: '3b0f5c', text: 'א' }],
  ]);
  // The second station has no task and no letter; the treasure's sign shows its message.
  assert.equal(sign(d.blocks[2]).length, 6);
  const treasure = sign(d.blocks[4]);
  assert.equal(treasure[2][0].text, '🏆 מצאתם את המטמון!');
  assert.equal(treasure[5][0].text, codes.treasure);
  assert.deepEqual(treasure.at(-1), [{ b: true, size: 16, text: 'כל הכבוד' }]);
});

test('seven cards make four rows, the last with an empty second cell', () => {
  const stations = Array.from({ length: 6 }, (_, i) => ({ place: 'מקום ' + (i + 1), clue: 'רמז ' + (i + 1), task: i === 0 ? 'משימה' : '' }));
  const d = doc(small({ stations, code: 'אב', teams: [{ name: 'צוות', color: '#ABCDEF' }] }), ['clues']);
  assert.deepEqual(kinds(d.blocks), ['h1', 'table']);
  assert.deepEqual(d.blocks[0].runs, [{ color: 'ABCDEF', text: 'כרטיסי רמזים · ● צוות' }]);
  const table = d.blocks[1];
  assert.equal(table.border, 'dashed');
  assert.deepEqual(table.widths, [50, 50]);
  assert.equal(table.height, 150);
  assert.equal(table.rows.length, 4);
  assert.deepEqual(table.rows[3][1], { paras: [[]] });
  assert.deepEqual(table.rows[0][0].paras, [
    [{ b: true, size: 9, color: 'ABCDEF', text: '● צוות · כרטיס 1 מתוך 7' }],
    [{ b: true, text: 'מתחילים! הרמז הראשון:' }],
    [{ b: true, size: 13, text: 'רמז 1' }],
    [{ size: 8, color: '888888', text: 'למארגן: נותנים ביד בהתחלה' }],
  ]);
  assert.deepEqual(table.rows[0][1].paras, [
    [{ b: true, size: 9, color: 'ABCDEF', text: '● צוות · כרטיס 2 מתוך 7' }],
    [{ b: true, text: 'כל הכבוד! הגעתם לתחנה: מקום 1' }],
    [{ size: 10, text: 'משימה: משימה' }],
    [{ size: 10, text: 'האות לקוד הסודי: ' }, { b: true, size: 14, text: 'א' }],
    [{ b: true, size: 13, text: 'רמז 2' }],
    [{ size: 8, color: '888888', text: 'למארגן · איפה להחביא: מקום 1' }],
  ]);
  assert.deepEqual(cellText(table.rows[3][0]).slice(1), ['כל הכבוד! הגעתם לתחנה: מקום 6', 'רמז למטמון', 'למארגן · איפה להחביא: מקום 6']);
});

test('team sheets: a row per visit and the code boxes by code points', () => {
  const d = doc(small({ code: 'א😀ב' }), ['sheets']);
  assert.deepEqual(kinds(d.blocks), ['h1', 'p', 'h2', 'table', 'h2', 'table', 'break', 'h1', 'p', 'h2', 'table', 'h2', 'table']);
  assert.equal(d.blocks[1].runs[0].text, 'דף קבוצה');
  assert.deepEqual(d.blocks[2].runs, [{ color: 'e94f4f', text: '● א' }]);
  const visits = d.blocks[3];
  assert.equal(visits.height, 24);
  assert.deepEqual(visits.widths, [8, 30, 62]);
  assert.deepEqual(visits.rows.map((r) => r.map((c) => cellText(c)[0])),
    [['☐', 'תחנה 1', 'מה מצאנו:'], ['☐', 'תחנה 2', 'מה מצאנו:'], ['☐', '🏆 המטמון', '—']]);
  const boxes = d.blocks[5];
  assert.equal(boxes.height, 40);
  assert.equal(boxes.center, true);
  assert.equal(boxes.widths, undefined);
  assert.deepEqual(boxes.rows, [[1, 2, 3].map((n) => ({ paras: [[{ size: 8, color: '999999', text: String(n) }]] }))]);
  assert.deepEqual(kinds(doc(small(), ['sheets']).blocks), ['h1', 'p', 'h2', 'table', 'break', 'h1', 'p', 'h2', 'table']);
});

test('the treasure page and certificates are framed full pages', () => {
  const art = 'data:image/png;base64,iVBORw0KGgo=';
  const d = plain(KitDoc.kitDoc(small({ title: 'ציד <של> & "חנוכה"', code: 'אב', theme: 'purim' }), ['treasure'], art));
  assert.deepEqual(kinds(d.blocks), ['table', 'break', 'table', 'break', 'table']);
  const gap = [{ size: 12, text: '' }];
  for (const b of d.blocks.filter((x) => x.t === 'table')) {
    assert.equal(b.center, true);
    assert.equal(b.height, 690, 'as tall as the page\'s text area');
    assert.equal(b.rows.length, 1);
    assert.equal(b.rows[0].length, 1);
    assert.equal(b.rows[0][0].shade, 'fff7f2', 'in the design\'s paper colour');
    b.rows[0][0].paras.forEach((p, i) => { if (i % 2) assert.deepEqual(p, gap); });
  }
  const lines = (b) => b.rows[0][0].paras.filter((p, i) => i % 2 === 0);
  assert.deepEqual(lines(d.blocks[0]), [
    [{ img: art, w: 150, h: 143 }],
    [{ size: 40, b: true, color: '3b0f5c', text: '🏆 מצאתם את המטמון!' }],
    [{ size: 18, color: '3b0f5c', text: 'כל הכבוד' }],
    [{ size: 18, text: 'הקוד הסודי: ' }, { size: 24, b: true, color: '3b0f5c', text: '_ _' }],
  ]);
  const line = { size: 16, color: '888888', text: '______________________' };
  assert.deepEqual(lines(d.blocks[4]), [
    [{ img: art, w: 110, h: 105 }],
    [{ size: 40, b: true, color: '3b0f5c', text: 'תעודת הוקרה' }],
    [{ size: 16, text: 'מוענקת לקבוצת' }],
    [{ size: 30, b: true, color: '2F7FE8', text: '▲ ב' }],
    [{ size: 16, text: 'על השתתפותה במשחק "ציד <של> & "חנוכה""' }],
    [{ size: 16, text: 'מקום בתחרות: ' }, line],
    [{ size: 16, text: 'זמן: ' }, line],
  ]);
});

test('long cards come one to a row across the page', () => {
  const long = 'מילה '.repeat(80);
  const d = doc(small({ stations: [{ place: 'א', clue: long, task: long }, { place: 'ב', clue: 'רמז' }] }), ['clues']);
  const tables = d.blocks.filter((b) => b.t === 'table');
  for (const t of tables) {
    assert.deepEqual(t.widths, [100]);
    assert.equal(t.rows.length, 3, 'one card a row');
  }
  const short = doc(small(), ['clues']).blocks.filter((b) => b.t === 'table');
  for (const t of short) assert.deepEqual(t.widths, [50, 50]);
});

test('the sample hunt\'s full kit implies one page per sign, card table, sheet and certificate', () => {
  const d = doc(sampleHunt());
  const breaks = d.blocks.filter((b) => b.t === 'break').length;
  // guide 1 + signs 7 + cards 3 + help cards 1 + sheets 3 + treasure 1 + certificates 3 = 19 pages.
  assert.equal(breaks + 1, 19);
  const routes = d.blocks.filter((b) => b.space === 3);
  for (const r of routes) {
    const places = r.runs[1].text.split(' ← ');
    assert.equal(places.length, 7);
    assert.equal(new Set(places).size, 7);
    assert.equal(places.at(-1), '🏆 מגירת המטבח העליונה');
  }
  assert.equal(routes.length, 3);
});

test('the Word kit: help cards, hints in the guide, answers to choose on signs and cards', () => {
  const d = small({ hintMin: 4 });
  d.stations[0].hint = 'רמז קל';
  d.stations[1].choices = ['כן', 'לא'];
  const n = Core.normalize(d);
  const lines = Kit.choiceLines(n, 1);
  const text = JSON.stringify(doc(d, ['guide', 'signs', 'clues']));
  assert.ok(text.includes(JSON.stringify('רמז 1\n💡 רמז קל')), 'the hint under its clue in the guide');
  assert.match(Kit.rightAnswerLabel(n, 1), /^[אב]\. כן$/);
  assert.ok(text.includes(JSON.stringify(Kit.rightAnswerLabel(n, 1))), 'the right choice in the guide');
  const printed = JSON.stringify('בחרו את התשובה הנכונה:\n' + lines.join('\n'));
  assert.equal(text.split(printed).length - 1, 4, 'in the guide, on its sign and on the card of each team');
  const help = doc(d, ['help']).blocks;
  assert.deepEqual(help.map((b) => b.t), ['h1', 'p', 'table']);
  assert.equal(help[0].runs[0].text, 'כרטיסי עזרה');
  const cells = help[2].rows.flat();
  assert.equal(cells.length, 4, 'two stations, the treasure and an empty cell');
  assert.deepEqual(cellText(cells[0]), ['💡 כרטיס עזרה · תחנה 1', 'רמז קל יותר:', 'רמז קל', 'אם ממש תקועים, המקום הוא: מקום 1',
    'למארגן: לתת לקבוצה שמחפשת את תחנה 1 ומבקשת עזרה']);
  assert.deepEqual(cellText(cells[2])[0], '💡 כרטיס עזרה · 🏆 המטמון');
});
