/* Prints the body of an /api/docx request for the full Word kit of the
 * largest hunt (12 full stations, 8 teams, a 24-letter secret code, every
 * text at its limit), for build/docx_bench to read on its standard input.
 *
 *   node bench/docx_doc.js | build/docx_bench
 */
'use strict';
const { load } = require('../tests/js/load.js');

const { Core } = load();

function fill(text, max) {
  return text.repeat(Math.ceil(max / text.length)).slice(0, max);
}

function largestHunt() {
  const stations = Array.from({ length: Core.LIMITS.stations }, (_, i) => ({
    place: fill('מתחת לכרית בחדר ' + i + ' ', 80),
    clue: fill('רָמֶז אָרוֹךְ מְאוֹד 🧭 ', 400),
    task: fill('משימה: ספרו את הכיסאות בבית. ', 400),
    answer: fill('חמש / 5 / חמישה / ', 120),
  }));
  const teams = Array.from({ length: Core.LIMITS.teams }, (_, i) => ({
    name: fill('קבוצת הנמרים ' + i + ' ', 40),
    color: Core.TEAM_COLORS[i],
  }));
  return {
    title: fill('חיפוש המטמון הגדול של המשפחה ', 90),
    audience: fill('לכל המשפחה, בבית ובחצר ', 90),
    theme: 'chanukah',
    code: 'אבגדהוזחטיכלמנסעפצקרשתךם',
    seed: 123456789,
    teams,
    stations,
    treasure: { place: fill('בארון ', 80), clue: fill('רמז למטמון ', 400), msg: fill('כל הכבוד! ', 300) },
  };
}

const d = largestHunt();
process.stdout.write(JSON.stringify({ name: d.title, doc: Core.kitDoc(d) }));
