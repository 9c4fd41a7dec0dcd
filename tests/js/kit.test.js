/* Tests of the print kit script: the parts and credit constants, and
 * kitParts over small records (part order and selection, the guide in both
 * modes with and without a secret code, the page elements that decide how
 * many sheets of paper come out, and escaping). */
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { load, plain } = require('./load.js');
const SAMPLE = require('../fixtures/sample_hunt.json');

const { Core, Kit, Marks } = load();

// A hunt with n used stations and the given fields.
function hunt(n, fields) {
  const stations = [];
  for (let i = 1; i <= n; i++) stations.push({ place: 'מקום ' + i, clue: 'רמז ' + i, task: 'משימה ' + i, answer: 'תשובה ' + i });
  return {
    seed: 1, title: 'חיפוש', audience: 'לכולם', stations,
    treasure: { place: 'מטמון', clue: 'רמז למטמון', msg: 'כל הכבוד' }, ...fields,
  };
}

// A team's mark as the kit draws it beside the team's name.
function dot(i, color, size = 13) {
  return '<span class="dot">' + Marks.teamMark(i, color, size) + '</span>';
}

function count(text, piece) {
  return text.split(piece).length - 1;
}

// The markup between a heading of the guide and the next heading (or the section's end).
function afterHeading(body, heading) {
  const at = body.indexOf('<h2>' + heading + '</h2>');
  if (at < 0) return null;
  const rest = body.slice(at + heading.length + 9);
  const end = rest.search(/<h2>|<\/section>/);
  return end < 0 ? rest : rest.slice(0, end);
}

// A table's rows as lists of cell markup.
function rows(table) {
  return [...table.matchAll(/<tr>(.*?)<\/tr>/gs)].map((m) => [...m[1].matchAll(/<t[hd][^>]*>(.*?)<\/t[hd]>/gs)].map((c) => c[1]));
}

function items(list) {
  return [...list.matchAll(/<li>(.*?)<\/li>/g)].map((m) => m[1]);
}

// The page elements of the body in order, each named by its class.
function pages(body) {
  return [...body.matchAll(/<(?:section|div) class="(sec sheet|sec|signs|cards|big)[ "]/g)].map((m) => m[1]);
}

test('PARTS and CREDIT', () => {
  assert.deepEqual(plain(Kit.PARTS), [
    { id: 'guide', name: 'מדריך למארגן', hint: 'מסלולים, איפה להחביא, תשובות' },
    { id: 'signs', name: 'שלטי תחנה', hint: 'להחביא בכל מקום' },
    { id: 'clues', name: 'כרטיסי רמזים', hint: 'לכל קבוצה בצבע שלה' },
    { id: 'help', name: 'כרטיסי עזרה', hint: 'לקבוצה שנתקעה' },
    { id: 'sheets', name: 'דף קבוצה', hint: 'לאסוף את אותיות הקוד' },
    { id: 'treasure', name: 'שלט המטמון ותעודות', hint: 'לסוף' },
  ]);
  assert.equal(Kit.CREDIT, 'נבנה בתוכנה dod ev ivadid · טוברל · tovrel.example');
});

test('parts print in their own order whatever order is given, and unknown ids are ignored', () => {
  const d = hunt(2);
  const all = Kit.kitParts(d, ['guide', 'signs', 'clues', 'help', 'sheets', 'treasure']).body;
  // [parts given, expected page elements]
  const cases = [
    [['treasure', 'guide'], ['sec', 'big', 'big', 'big']],
    [['clues', 'signs'], ['signs', 'signs', 'cards', 'cards']],
    [['help'], ['cards']],
    [['sheets', 'nope', 'sheets'], ['sec sheet', 'sec sheet']],
    [['nope'], []],
    [[7, null, {}], []],
  ];
  for (const [parts, want] of cases) {
    assert.deepEqual(pages(Kit.kitParts(d, parts).body), want, JSON.stringify(parts));
  }
  assert.equal(Kit.kitParts(d, ['nope']).body, '');
  // Missing, empty or not a list: all the parts.
  for (const parts of [undefined, null, [], 'guide']) {
    assert.equal(Kit.kitParts(d, parts).body, all, JSON.stringify(parts));
  }
  assert.deepEqual(pages(all), ['sec', 'signs', 'signs', 'cards', 'cards', 'cards', 'sec sheet', 'sec sheet', 'big', 'big', 'big']);
  assert.equal(count(all, '\n'), pages(all).length - 1, 'blocks are joined with line breaks');
});

test('the kit result: title, style sheet in the design\'s colours with the credit, body', () => {
  const k = Kit.kitParts({ ...hunt(2), theme: 'purim' }, ['guide']);
  assert.deepEqual(Object.keys(k), ['title', 'css', 'body']);
  assert.equal(k.title, 'חיפוש');
  for (const c of ['#ff8a3d', '#3b0f5c', '#fff7f2']) assert.ok(k.css.includes(c), c);
  assert.match(k.css, /@page \{ size: A4; margin: 12mm 12mm 15mm; @bottom-center \{ content: "נבנה בתוכנה dod ev ivadid · טוברל · tovrel\.example"/);
  assert.match(k.css, /print-color-adjust: exact/);
  assert.ok(!k.css.includes('#f0c04f'), 'no colour of another design');
  // An empty title, a record of any shape.
  for (const d of [{ title: '' }, null, 'x', 5, []]) {
    const r = Kit.kitParts(d);
    assert.equal(r.title, 'dod ev ivadid');
    assert.deepEqual(pages(r.body), ['sec', 'signs', 'cards', 'cards', 'cards', 'sec sheet', 'sec sheet', 'big', 'big', 'big']);
  }
});

test('the guide in both modes, with and without a secret code and rotation', () => {
  const STEPS_PHONE = 6; // with the lines on help, on finish codes and the organiser's code
  const STEPS_PAPER = 3; // with the line on help cards
  // [name, fields, list items, stations header, has the hiding table]
  const cases = [
    ['phone, code, rotate', { code: 'אב' }, STEPS_PHONE + 3, ['#', 'איפה מחביאים', 'קוד', 'הרמז שמוביל לשם', 'המשימה בתחנה', 'תשובה', 'אות'], false],
    ['phone, no code, same', { order: 'same' }, STEPS_PHONE + 1, ['#', 'איפה מחביאים', 'קוד', 'הרמז שמוביל לשם', 'המשימה בתחנה', 'תשובה'], false],
    ['paper, no code, rotate', { mode: 'paper' }, STEPS_PAPER + 2, ['#', 'איפה מחביאים', 'הרמז שמוביל לשם', 'המשימה בתחנה', 'תשובה'], true],
    ['paper, code, one team', { mode: 'paper', code: 'א', teams: [{ name: 'יחידים' }] }, STEPS_PAPER + 2,
      ['#', 'איפה מחביאים', 'הרמז שמוביל לשם', 'המשימה בתחנה', 'תשובה', 'אות'], true],
  ];
  for (const [name, fields, nItems, header, hiding] of cases) {
    const d = Core.normalize(hunt(3, fields));
    const body = Kit.kitParts(d, ['guide']).body;
    const list = items(afterHeading(body, 'איך משחקים'));
    assert.equal(list.length, nItems, name);
    const table = rows(afterHeading(body, 'התחנות'));
    assert.deepEqual(table[0], header, name);
    assert.ok(table.every((r) => r.length === header.length), name + ': a cell only where the column exists');
    assert.equal(table.length, 1 + 3 + 1, name);
    assert.equal(afterHeading(body, 'מה להחביא איפה') !== null, hiding, name);
    const codes = Core.codes(d);
    const treasureItem = list.find((s) => s.startsWith('מקום המטמון'));
    if (d.mode === 'phone') {
      assert.equal(list[0], 'מחביאים בכל מקום את שלט התחנה שלו. על כל שלט יש קוד של 3 ספרות.');
      assert.equal(treasureItem, `מקום המטמון: <b>מטמון</b>. שם מחביאים גם את השלט שלו (קוד <span class="code">${codes.treasure}</span>).`);
      assert.equal(table[1][2], `<span class="code">${codes.stations[0]}</span>`);
    } else {
      assert.equal(list[0], 'מחביאים בכל מקום את כרטיסי הרמזים שלו, לפי הטבלה &quot;מה להחביא איפה&quot;. לכל קבוצה כרטיסים בצבע שלה.');
      assert.equal(treasureItem, 'מקום המטמון: <b>מטמון</b>.');
      assert.ok(!body.includes(codes.treasure), name + ': no code anywhere in paper mode');
    }
    const codeItem = list.find((s) => s.startsWith('בכל תחנה הקבוצה מקבלת אות'));
    assert.equal(codeItem, d.code ? `בכל תחנה הקבוצה מקבלת אות. בסוף, מהאותיות מרכיבים את הקוד הסודי: <span class="code">${d.code}</span>.` : undefined, name);
    const rotates = list.includes('כל קבוצה מתחילה בתחנה אחרת, כדי שלא כולן יגיעו יחד לאותו מקום.');
    assert.equal(rotates, d.order === 'rotate' && d.teams.length > 1, name);
    assert.equal(list.at(-2) === Kit.FINISH_LINE, d.mode === 'phone', name + ': the line on finish codes, phone mode only');
    const orgLine = Kit.ORG_LINE[0] + `<span class="code">${Core.orgCode(d)}</span>` + Kit.ORG_LINE[1];
    assert.equal(list.at(-1) === orgLine, d.mode === 'phone', name + ': the organiser\'s code, phone mode only');
    assert.equal(list.at(d.mode === 'phone' ? -3 : -1), Kit.helpGuideLine(d), name + ': how a stuck team gets help');
    assert.equal(body.includes('קוד סיום'), d.mode === 'phone', name);
  }
});

test('the stations table: station rows, then the treasure row', () => {
  const d = Core.normalize(hunt(2, { code: 'א' }));
  d.stations[1].task = '';
  d.stations[1].answer = '';
  const codes = Core.codes(d);
  const table = rows(afterHeading(Kit.kitParts(d, ['guide']).body, 'התחנות'));
  assert.deepEqual(table.slice(1), [
    ['1', '<b>מקום 1</b>', `<span class="code">${codes.stations[0]}</span>`, 'רמז 1', 'משימה 1', 'תשובה 1', '<b>א</b>'],
    ['2', '<b>מקום 2</b>', `<span class="code">${codes.stations[1]}</span>`, 'רמז 2', '—', '—', '—'],
    ['🏆', '<b>מטמון</b>', `<span class="code">${codes.treasure}</span>`, 'רמז למטמון', 'כל הכבוד', '', ''],
  ]);
  // An empty treasure place: "—" in the list item and in the table, never an empty label.
  const empty = Kit.kitParts(hunt(2, { treasure: { clue: 'ר' } }), ['guide']).body;
  assert.equal(rows(afterHeading(empty, 'התחנות')).at(-1)[1], '<b>—</b>');
  assert.ok(items(afterHeading(empty, 'איך משחקים')).some((s) => s.startsWith('מקום המטמון: <b>—</b>.')));
});

test('routes and, in paper mode, which card lies where', () => {
  const d = hunt(3, { mode: 'paper', teams: [{ name: 'א', color: '#112233' }, { name: 'ב', color: '#445566' }] });
  const body = Kit.kitParts(d, ['guide']).body;
  const routes = rows(afterHeading(body, 'המסלול של כל קבוצה'));
  assert.deepEqual(routes, [
    [`<span class="nw">${dot(0, '#112233')}<b>א</b></span>`, 'מקום 1 ← מקום 2 ← מקום 3 ← 🏆 מטמון'],
    [`<span class="nw">${dot(1, '#445566')}<b>ב</b></span>`, 'מקום 2 ← מקום 3 ← מקום 1 ← 🏆 מטמון'],
  ]);
  const hiding = rows(afterHeading(body, 'מה להחביא איפה'));
  assert.deepEqual(hiding[0], ['המקום', 'הכרטיסים שמחביאים בו']);
  // Team ב walks 2, 3, 1: its card 1 lies at station 2, card 3 at station 1.
  assert.deepEqual(hiding[1], ['<b>מקום 1</b>',
    `${dot(0, '#112233')}א: כרטיס 2 · ${dot(1, '#445566')}ב: כרטיס 4`]);
});

test('sheets of paper: signs two to a page, cards eight to a page per team', () => {
  // [used stations, sign pages, card pages per team, cards per team]
  const cases = [[0, 1, 1, 1], [1, 1, 1, 2], [5, 3, 1, 6], [6, 4, 1, 7], [7, 4, 1, 8], [8, 5, 2, 9], [12, 7, 2, 13]];
  for (const [n, signPages, cardPages, nCards] of cases) {
    const k = Kit.kitParts(hunt(n), ['signs', 'clues']);
    const p = pages(k.body);
    assert.equal(p.filter((x) => x === 'signs').length, signPages, `${n} stations: sign pages`);
    assert.equal(count(k.body, 'class="sign '), n + 1, `${n} stations: signs`);
    assert.equal(p.filter((x) => x === 'cards').length, 2 * cardPages, `${n} stations: card pages`);
    assert.equal(count(k.body, 'class="card '), 2 * nCards, `${n} stations: cards`);
    assert.ok(k.body.includes(`כרטיס ${nCards} מתוך ${nCards}<`), `${n} stations: last card`);
  }
});

test('signs in both modes', () => {
  const phone = Core.normalize(hunt(2, { code: 'אב' }));
  const codes = Core.codes(phone);
  const body = Kit.kitParts(phone, ['signs']).body;
  const signs = body.split('<div class="sign f0">').slice(1);
  assert.equal(signs.length, 3);
  assert.ok(signs[0].includes('<div class="no">תחנה 1 · איפה להחביא: מקום 1</div><h3>מצאתם תחנה!</h3>'));
  assert.ok(signs[0].includes(`<p>הקלידו בטלפון את הקוד:</p><div class="bigc">${codes.stations[0]}</div>`));
  assert.ok(signs[0].includes('<p class="task">משימה 1</p>'));
  assert.ok(signs[1].includes('האות שלכם לקוד הסודי: <span class="tile">ב</span>'));
  assert.ok(signs[2].includes('<div class="no">המטמון · איפה להחביא: מטמון</div><h3>🏆 מצאתם את המטמון!</h3>'));
  assert.ok(signs[2].includes(`<div class="bigc">${codes.treasure}</div><p class="task">כל הכבוד</p>`));
  assert.ok(!signs[2].includes('class="let"'));
  assert.equal(count(body, '<svg'), 3);
  const paper = Kit.kitParts({ ...phone, mode: 'paper' }, ['signs']).body;
  assert.ok(!paper.includes('bigc') && !paper.includes('הקלידו'));
});

test('clue cards follow the team\'s steps', () => {
  const d = Core.normalize(hunt(2, { code: 'א', teams: [{ name: 'צוות', color: '#abcdef' }] }));
  const body = Kit.kitParts(d, ['clues']).body;
  assert.ok(body.startsWith('<div class="cards" style="--team:#abcdef">'));
  const cards = body.split('<div class="card f0">').slice(1);
  assert.deepEqual(cards.map((c) => c.match(/<h3>(.*?)<\/h3>/)[1]),
    ['מתחילים! הרמז הראשון:', 'כל הכבוד! הגעתם לתחנה: מקום 1', 'כל הכבוד! הגעתם לתחנה: מקום 2']);
  assert.ok(cards[0].includes(`<div class="top"><b>${Marks.teamMark(0, '#abcdef', 15)}צוות</b><span>כרטיס 1 מתוך 3</span></div>`));
  assert.ok(cards[0].includes('<p class="clue">🧭 רמז 1</p><div class="hide">למארגן: נותנים ביד בהתחלה</div>'));
  assert.ok(!cards[0].includes('משימה:') && !cards[0].includes('האות'));
  assert.ok(cards[1].includes('<p class="task">משימה: משימה 1</p><p class="let">האות לקוד הסודי: <b>א</b></p><p class="clue">🧭 רמז 2</p>'));
  assert.ok(!cards[2].includes('class="let"'), 'the second station gives no letter');
  assert.ok(cards[2].includes('<p class="clue">🏆 רמז למטמון</p><div class="hide">למארגן · איפה להחביא: מקום 2</div>'));
});

test('team sheets count the team\'s visits and box every letter of the code', () => {
  const d = hunt(3, { code: 'ab😀', teams: [{ name: 'א' }, { name: 'ב' }] });
  const body = Kit.kitParts(d, ['sheets']).body;
  const sheets = body.split('\n');
  assert.equal(sheets.length, 2);
  const s = sheets[1];
  assert.ok(s.includes('<div class="s">דף קבוצה</div>'));
  assert.ok(s.includes(`<div class="team">${dot(1, '#2f7fe8', 26)}ב</div>`));
  const table = rows(afterHeading(s, 'התחנות שלנו'));
  assert.deepEqual(table.map((r) => r.slice(0, 2)), [['☐', 'תחנה 1'], ['☐', 'תחנה 2'], ['☐', 'תחנה 3'], ['☐', '🏆 המטמון']]);
  assert.equal(table[0][2], 'מה מצאנו: ' + '_'.repeat(23));
  assert.equal(table[3][2], '');
  assert.equal(count(afterHeading(s, 'הקוד הסודי'), '<span><i>'), 3, 'an emoji is one letter');
  assert.ok(s.includes('<h2>הערות</h2><div class="notes"></div></section>'));
  const plainSheet = Kit.kitParts(hunt(3), ['sheets']).body;
  assert.equal(afterHeading(plainSheet, 'הקוד הסודי'), null);
});

test('treasure page and certificates', () => {
  const body = Kit.kitParts(hunt(2, { title: '', code: 'אב😀', teams: [{ name: 'א', color: '#010203' }] }), ['treasure']).body;
  const [page, cert] = body.split('\n');
  assert.ok(page.includes('<h1>🏆 מצאתם את המטמון!</h1><p class="msg">כל הכבוד</p><p>הקוד הסודי: <span class="code">_ _ _</span></p>'));
  assert.ok(page.includes('width="150"'));
  assert.ok(cert.includes('<h1>תעודת הוקרה</h1><p>מוענקת לקבוצת</p><div class="tn" style="color:#010203">' +
    `${Marks.teamMark(0, '#010203', 36)}א</div><p>על השתתפותה במשחק "<bdi>dod ev ivadid</bdi>"</p>` +
    '<div class="fill"><span>מקום בתחרות:</span><span class="ln"></span></div><div class="fill"><span>זמן:</span><span class="ln"></span></div>'));
  assert.ok(cert.includes('width="110"'));
  const noCode = Kit.kitParts(hunt(2), ['treasure']).body;
  assert.ok(!noCode.includes('הקוד הסודי'));
});

test('markup in any text of the record prints as text', () => {
  const evil = '<img src=x onerror=alert(1)> & "q" \'a\'';
  const escaped = '&lt;img src=x onerror=alert(1)&gt; &amp; &quot;q&quot; &#39;a&#39;';
  const d = {
    title: evil, audience: evil, code: '<&', mode: 'paper',
    teams: [{ name: evil, color: '"><script>' }],
    stations: [{ place: evil, clue: evil, task: evil, answer: evil }],
    treasure: { place: evil, clue: evil, msg: evil },
  };
  for (const mode of ['paper', 'phone']) {
    const k = Kit.kitParts({ ...d, mode });
    assert.ok(!k.body.includes('<img') && !k.body.includes('<script') && !k.body.includes('"q"'), mode);
    assert.ok(k.body.includes(escaped), mode);
    assert.ok(k.body.includes('<span class="code">&lt;&amp;</span>'), mode);
    assert.equal(k.title, evil.slice(0, 90), 'the title is text for the document title, not markup');
  }
});

test('the sample hunt makes the whole kit', () => {
  const k = Kit.kitParts(SAMPLE);
  // Guide, 4 sign pages, 1 card page for each of 3 teams, 1 page of help cards, 3 sheets,
  // treasure page and 3 certificates.
  assert.deepEqual(pages(k.body), ['sec', 'signs', 'signs', 'signs', 'signs', 'cards', 'cards', 'cards', 'cards',
    'sec sheet', 'sec sheet', 'sec sheet', 'big', 'big', 'big', 'big']);
  assert.equal(k.title, 'dod ev ivadid של חנוכה');
  assert.ok(k.body.includes('<div class="s">מדריך למארגן · לכל המשפחה, בבית · 6 תחנות · 3 קבוצות · קוד סודי</div>'));
});

test('long texts take smaller type first, then fewer cards or a sign a page', () => {
  const fill = (t, max) => t.repeat(Math.ceil(max / t.length)).slice(0, max);
  const words = 'שמשון משמש שומר מים ';
  // [case, clue and task of every station, card page classes, the levels of type on cards]
  const cases = [
    ['ordinary', {}, ['cards', 'cards'], ['f0']],
    ['clue 150', { clue: fill(words, 150) }, ['cards', 'cards'], ['f0', 'f2', 'f3']],
    ['clue 250', { clue: fill(words, 250) }, ['cards', 'cards'], ['f0', 'f4', 'f5']],
    ['clue 400: six to a page', { clue: fill(words, 400) }, ['cards r1', 'cards r1', 'cards r1', 'cards r1'], ['f0', 'f4', 'f5']],
  ];
  for (const [name, texts, pagesWant, levels] of cases) {
    const d = hunt(7);
    d.stations.forEach((s) => Object.assign(s, texts));
    const body = Kit.kitParts(d, ['clues']).body;
    assert.deepEqual([...body.matchAll(/<div class="(cards[^"]*)"/g)].map((m) => m[1]), pagesWant, name);
    assert.deepEqual([...new Set([...body.matchAll(/class="card (f\d)"/g)].map((m) => m[1]))].sort(), levels, name);
  }
  // Signs: a long task takes smaller type, a longer one a page of its own.
  const signs = (task) => {
    const d = hunt(3);
    d.stations[0].task = task;
    return [...Kit.kitParts(d, ['signs']).body.matchAll(/<div class="(signs[^"]*|sign f\d)"/g)].map((m) => m[1]);
  };
  assert.deepEqual(signs('משימה'), ['signs', 'sign f0', 'sign f0', 'signs', 'sign f0', 'sign f0']);
  assert.deepEqual(signs(fill(words, 250)), ['signs', 'sign f2', 'sign f0', 'signs', 'sign f0', 'sign f0']);
  assert.deepEqual(signs(fill(words, 400)), ['signs tall', 'sign f0', 'signs', 'sign f0', 'sign f0', 'signs', 'sign f0']);
  // Typed line breaks print, unless they would take a box past its page.
  const lines = (n) => {
    const d = hunt(2);
    d.stations.forEach((s) => { s.clue = fill('מים\n', n); });
    return Kit.kitParts(d, ['clues']).body.includes('מים\nמים');
  };
  assert.equal(lines(40), true);
  assert.equal(lines(400), false);
});

test('help cards: the easier hint and the place, per station and the treasure; the guide says the cost', () => {
  const d = Core.normalize(hunt(3, { hintMin: 3, skipMin: 0, treasure: { place: 'מטמון', clue: 'ר', msg: '', hint: 'ליד <המקרר>' } }));
  d.stations[0].hint = 'איפה שישנים';
  const body = Kit.kitParts(d, ['help']).body;
  const cards = [...body.matchAll(/<div class="card help f\d">(.*?)<\/div><\/div>/g)].map((m) => m[1]);
  assert.equal(cards.length, 4, 'three stations and the treasure');
  assert.ok(cards[0].includes('<span>תחנה 1</span></div><h3>רמז קל יותר:</h3><p class="task">איפה שישנים</p>' +
    '<p class="clue">אם ממש תקועים, המקום הוא: מקום 1</p>'), cards[0]);
  assert.match(cards[1], /<h3>אם ממש תקועים:<\/h3><p class="clue">המקום הוא: מקום 2<\/p>/, 'no hint: the place alone');
  assert.match(cards[3], /<span>🏆 המטמון<\/span>.*<p class="task">ליד &lt;המקרר&gt;<\/p>.*המקום הוא: מטמון.*לקבוצה שמחפשת את המטמון/);
  const line = Kit.helpGuideLine(d);
  assert.equal(line, 'קבוצה שנתקעה יכולה לקבל בטלפון רמז קל יותר (עוד 3 דקות), לגלות את המקום (בלי תוספת זמן), ' +
    'ואחרי שלוש תשובות שגויות גם את התשובה (בלי תוספת זמן). התוספת נכללת בזמן שלה ובקוד הסיום.');
  assert.match(Kit.helpGuideLine({ ...d, mode: 'paper', hintMin: 1 }), /^קבוצה שנתקעה יכולה לבקש מכם את כרטיס העזרה .*\(עוד דקה אחת\)/);
  // The guide's table shows each hint under its clue.
  const table = rows(afterHeading(Kit.kitParts(d, ['guide']).body, 'התחנות'));
  assert.equal(table[1][3], 'רמז 1\n💡 איפה שישנים');
  assert.equal(table[4][3], 'ר\n💡 ליד &lt;המקרר&gt;');
});

test('answers to choose print with a circle and a letter, in the phone\'s order; the guide names the right one', () => {
  const d = Core.normalize(hunt(2, { seed: 7 }));
  d.stations[0].choices = ['8 🕷️', '6', '', '<4>'];
  d.stations[0].answer = 'לא נשאל';
  const order = plain(Core.choiceOrder(d, 0));
  const list = ['8 🕷️', '6', '<4>'];
  const lines = order.map((k, at) => '○ ' + 'אבג'[at] + '. ' + list[k]);
  assert.deepEqual(plain(Kit.choiceLines(d, 0)), lines);
  const right = 'אבג'[order.indexOf(0)] + '. 8 🕷️';
  const esc = (s) => s.replace(/</g, '&lt;').replace(/>/g, '&gt;');
  const body = Kit.kitParts(d, ['guide', 'signs', 'clues']).body;
  const table = rows(afterHeading(body, 'התחנות'));
  assert.equal(table[1][4], esc('משימה 1\n' + lines.join('\n')));
  assert.equal(table[1][5], esc(right));
  assert.equal(table[2][5], 'תשובה 2', 'a typed answer as before');
  assert.ok(body.includes('<p class="task">' + esc('משימה 1\n' + lines.join('\n')) + '</p>'), 'on the sign');
  assert.ok(body.includes('<p class="task">' + esc('משימה: משימה 1\n' + lines.join('\n')) + '</p>'), 'on the card');
  // Without a task the choices still print, after a line that asks to choose.
  d.stations[0].task = '';
  assert.equal(Kit.taskWithChoices(d, 0, '', 'משימה: '), 'בחרו את התשובה הנכונה:\n' + lines.join('\n'));
  // Rows that cannot be played print nothing to choose, and the guide no right one.
  d.stations[0].choices = ['8', '', '', ''];
  assert.equal(Kit.taskWithChoices(d, 0, 'ש', ''), 'ש');
  assert.equal(Kit.rightAnswerLabel(d, 0), '');
});
