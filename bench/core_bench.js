/* Speed of the hunt core for the largest hunt (12 full stations, 8 teams,
 * a 24-letter secret code): everything the editor recomputes on a
 * keystroke, and packing plus unpacking the hunt for a game page. Prints
 * the mean time per round; asserts nothing. Goals on this machine: under
 * 0.5 ms per recomputation, under 1 ms per pack plus unpack, and under
 * 1 ms for an answer check against the longest answers the editor takes.
 *
 *   node bench/core_bench.js
 */
'use strict';
const { load } = require('../tests/js/load.js');

const { Core } = load();

const largestHunt = () => Core.normalize(require('./largest_hunt.js').largestHunt());

// What the editor does on a keystroke for the whole hunt.
function recompute(d) {
  const n = Core.normalize(d);
  let sink = Core.used(n).length;
  sink += Core.problems(n).list.length;
  sink += Core.summary(n).length;
  sink += Core.codes(n).stations.length;
  for (let t = 0; t < n.teams.length; t++) {
    sink += Core.route(n, t).length;
    sink += Core.steps(n, t).length;
  }
  return sink;
}

function packRound(d) {
  return Core.unpack(Core.pack(d)).stations.length;
}

// Mean milliseconds per call over a timed run, after a warm-up.
function measure(fn, d, rounds) {
  let sink = 0;
  for (let i = 0; i < rounds / 4; i++) sink += fn(d);
  const start = process.hrtime.bigint();
  for (let i = 0; i < rounds; i++) sink += fn(d);
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  if (sink < 0) console.log(sink);
  return ms / rounds;
}

const hunt = largestHunt();
const packed = Core.pack(hunt);
console.log(`largest hunt: ${hunt.stations.length} stations, ${hunt.teams.length} teams, ` +
  `code of ${Array.from(hunt.code).length} letters, JSON ${packed.n} UTF-16 units`);
console.log('recompute (normalize, used, problems, summary, codes, routes and steps): ' +
  `${measure(recompute, hunt, 20000).toFixed(4)} ms (goal < 0.5 ms)`);
console.log(`pack + unpack: ${measure(packRound, hunt, 5000).toFixed(4)} ms (goal < 1 ms)`);

// Answer checks at the longest answer (120 units): the largest hunt's answer of many
// alternatives, one alternative of long words with a typo at its end, sixty one-letter
// alternatives, and numbers in words; each typed text is as long as the answer allows
// and matches nothing but where marked, so every rule is tried.
const M = Core.MAXLEN;
const fill = (t, max) => t.repeat(Math.ceil(max / t.length)).slice(0, max);
const longWords = fill('ירושלים של זהב ושל נחושת ', M.answer);
const checks = [
  ['many alternatives, no match', hunt.stations[0].answer, fill('שש רגליים ', M.answer)],
  ['one long alternative, a typo at the end', longWords, longWords.slice(0, -2) + 'ץ'],
  ['sixty one-letter alternatives', fill('א/', M.answer), 'ב'],
  ['numbers in words', fill('שמונה עשרה / 18 / ', M.answer), fill('שבע עשרה ', M.answer)],
];
for (const [name, answer, typed] of checks) {
  const ms = measure(() => (Core.answerOK(typed, answer) ? 1 : 0), null, 20000);
  console.log(`answer check, ${name}: ${ms.toFixed(4)} ms (goal < 1 ms)`);
}
