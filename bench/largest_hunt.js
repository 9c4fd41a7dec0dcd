/* The largest hunt the editor allows, shared by the benchmarks: 12 stations, 8 teams, a
 * 24-letter secret code, and every text at its limit (UTF-16 units) in Hebrew with vowel
 * points, quotes, a line break and an emoji. Every other station offers four answers to
 * choose, each at its limit, instead of a typed answer. `i` varies the title, so many
 * saved copies stay apart.
 */
'use strict';
// The record's own table of text limits.
const M = require('../tests/js/load.js').load().Core.MAXLEN;

function fill(text, max) {
  return text.repeat(Math.ceil(max / text.length)).slice(0, max);
}

const COLORS = ['#e94f4f', '#3b82f6', '#22a06b', '#f5a524', '#8b5cf6', '#ec4899', '#0ea5e9', '#84cc16'];

function largestHunt(i = 0) {
  const stations = Array.from({ length: 12 }, (_, s) => ({
    place: fill('מתחת לכרית "בחדר" ' + s + ' ', M.place),
    clue: fill('רָמֶז אָרוֹךְ מְאוֹד 🧭 ', M.clue),
    task: fill('משימה: ספרו את הכיסאות\nבבית. ', M.task),
    answer: s % 2 ? '' : fill('חמש / 5 / חמישה / ', M.answer),
    hint: fill('רֶמֶז קַל יוֹתֵר 💡 "בַּמִּטְבָּח" ', M.hint),
    choices: s % 2 ? ['א', 'ב', 'ג', 'ד'].map((l) => fill(l + ' תשובה ארוכה לבחירה 🐢 ', M.choice)) : [],
  }));
  const teams = COLORS.map((color, t) => ({ name: fill('קבוצת הנמרים ' + t + ' ', M.team), color }));
  return {
    v: 1, kind: 'hunt',
    title: fill('חיפוש המטמון הגדול של המשפחה ' + i + ' ', M.title),
    audience: fill('לכל המשפחה, בבית ובחצר ', M.audience),
    theme: 'chanukah', mode: 'phone', order: 'rotate',
    code: 'אבגדהוזחטיכלמנסעפצקרשתךם', seed: 2147483647,
    teams, stations,
    hintMin: 30, skipMin: 60,
    treasure: { place: fill('בארון ', M.place), clue: fill('רמז למטמון ', M.clue), msg: fill('כל הכבוד! ', M.msg),
      hint: fill('רמז קל למטמון ', M.hint) },
  };
}

module.exports = { largestHunt };
