/* The Hebrew built around a typed place, as a native reader meets it on a
 * clue card, a sign, the guide, the Word kit and the game's screen: a table
 * of the four kinds of places an organiser types (with the article, with a
 * preposition of its own, with a bound preposition, with neither) and an
 * empty one, through the real scripts. No output may set a bound preposition
 * (ב, ל) before a colon. */
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { source, plain } = require('./load.js');

const GAME = ['progress.js', 'rules.js', 'speech.js', 'views.js'].map((f) => fs.readFileSync(path.join(__dirname, '..', '..', 'web', 'game', f), 'utf8'));
const context = vm.createContext({ TextEncoder, TextDecoder, atob, btoa });
vm.runInContext(source() + '\n' + GAME.join('\n'), context, { filename: 'phrase-scripts.js' });
const { Core, Kit, KitDoc, Phrases, Views } = context;

// Typed places of every kind, and what a label shows for each.
const PLACES = [
  ['המקרר', 'המקרר'],
  ['מתחת לשולחן', 'מתחת לשולחן'],
  ['בארון', 'בארון'],
  ['ליד הדלת', 'ליד הדלת'],
  ['', '—'],
  ['   ', '—'],
];

// One team walking the stations in order; station 1's place (and the treasure's) is `place`.
function hunt(place, mode = 'phone') {
  return Core.normalize({
    seed: 7, title: 'ציד', mode, order: 'same', code: 'אב', teams: [{ name: 'א' }],
    stations: [{ place, clue: 'רמז 1', task: 'משימה 1', answer: '' }, { place: 'מקום 2', clue: 'רמז 2' }],
    treasure: { place, clue: 'רמז למטמון', msg: 'כל הכבוד' },
  });
}

// Every text of the Word kit, run by run joined per paragraph.
function docTexts(doc) {
  const out = [];
  const paras = (list) => list.forEach((p) => out.push(p.map((r) => r.text).join('')));
  for (const b of plain(doc).blocks) {
    if (b.runs) paras([b.runs]);
    if (b.rows) b.rows.forEach((row) => row.forEach((cell) => paras(cell.paras || [])));
  }
  return out;
}

// The visible text of markup, tags dropped and the escapes the kit uses undone.
function textOf(html) {
  return html.replace(/<[^>]*>/g, '').replace(/&quot;/g, '"').replace(/&#39;/g, "'").replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>').replace(/&amp;/g, '&');
}

const BOUND_BEFORE_COLON = /(^|[\s·(])[בל]:/;

test('the phrases: a noun or question word carries the preposition, the place follows', () => {
  for (const [typed, shown] of PLACES) {
    assert.equal(Phrases.arrived(typed), 'כל הכבוד! הגעתם לתחנה: ' + shown, typed);
    assert.equal(Phrases.cardHide(typed, false), 'למארגן · איפה להחביא: ' + shown, typed);
    assert.equal(Phrases.signHide('תחנה 1', typed), 'תחנה 1 · איפה להחביא: ' + shown, typed);
    assert.equal(Phrases.treasureAt(typed, ''), 'מקום המטמון: ' + shown + '.', typed);
    assert.equal(Phrases.treasureAt(typed, '123'), 'מקום המטמון: ' + shown + '. שם מחביאים גם את השלט שלו (קוד 123).', typed);
  }
  assert.equal(Phrases.cardHide('המקרר', true), 'למארגן: נותנים ביד בהתחלה');
});

test('counts: zero in words, one as its own phrase, more in digits', () => {
  const cases = [[0, 'עדיין אין תחנות'], [1, 'תחנה אחת'], [2, '2 תחנות'], [12, '12 תחנות']];
  for (const [n, want] of cases) assert.equal(Phrases.count(n, 'תחנה אחת', 'תחנות', 'עדיין אין תחנות'), want);
  assert.equal(Phrases.count(0, 'קבוצה אחת', 'קבוצות'), '0 קבוצות', 'without a phrase for none');
});

test('the print kit: card heading, organiser line, sign line and guide line', () => {
  for (const [typed, shown] of PLACES) {
    const body = Kit.kitParts(hunt(typed), []).body;
    const text = textOf(body);
    const codes = Core.codes(hunt(typed));
    assert.ok(body.includes('<h3>כל הכבוד! הגעתם לתחנה: ' + shown + '</h3>'), typed);
    assert.ok(body.includes('<div class="hide">למארגן · איפה להחביא: ' + shown + '</div>'), typed);
    assert.ok(body.includes('<div class="hide">למארגן: נותנים ביד בהתחלה</div>'), typed);
    assert.ok(body.includes('<div class="no">תחנה 1 · איפה להחביא: ' + shown + '</div>'), typed);
    assert.ok(body.includes('<div class="no">המטמון · איפה להחביא: ' + shown + '</div>'), typed);
    assert.ok(text.includes('מקום המטמון: ' + shown + '. שם מחביאים גם את השלט שלו (קוד ' + codes.treasure + ').'), typed);
    assert.doesNotMatch(text, BOUND_BEFORE_COLON, typed);
    const paper = textOf(Kit.kitParts(hunt(typed, 'paper'), ['guide']).body);
    assert.ok(paper.includes('מקום המטמון: ' + shown + '.'), typed);
    assert.ok(!paper.includes('השלט שלו'), 'paper games have no signs');
  }
});

test('the Word kit: the same card heading, organiser line and sign line', () => {
  for (const [typed, shown] of PLACES) {
    const texts = docTexts(KitDoc.kitDoc(hunt(typed), []));
    for (const want of ['כל הכבוד! הגעתם לתחנה: ' + shown, 'למארגן · איפה להחביא: ' + shown, 'למארגן: נותנים ביד בהתחלה',
      'תחנה 1 · איפה להחביא: ' + shown, 'המטמון · איפה להחביא: ' + shown]) {
      assert.ok(texts.includes(want), `${typed}: ${want}`);
    }
    for (const t of texts) assert.doesNotMatch(t, BOUND_BEFORE_COLON, typed);
  }
});

test('the game: a team that finds a station reads the same heading', () => {
  for (const [typed, shown] of PLACES) {
    const d = hunt(typed);
    const html = Views.team(d, 0, { step: 0, phase: 'task', letters: {}, start: 1 }, Core.route(d, 0));
    assert.ok(html.includes('<p class="found">🎉 כל הכבוד! הגעתם לתחנה: ' + shown + '</p>'), typed);
  }
});
