/* Speed of the hunt core for the largest hunt (12 full stations, 8 teams,
 * a 24-letter secret code): everything the editor recomputes on a
 * keystroke, and packing plus unpacking the hunt for a game page. Prints
 * the mean time per round; asserts nothing. Goals on this machine: under
 * 0.5 ms per recomputation and under 1 ms per pack plus unpack.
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
console.log(`recompute (normalize, used, problems, summary, codes, routes and steps): ` +
  `${measure(recompute, hunt, 20000).toFixed(4)} ms (goal < 0.5 ms)`);
console.log(`pack + unpack: ${measure(packRound, hunt, 5000).toFixed(4)} ms (goal < 1 ms)`);
