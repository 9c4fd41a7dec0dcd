/* Counts, over all 10^8 eight-digit codes, how many the organiser screen of one hunt
 * accepts, from the real scripts: the figure the README gives for a random code.
 * Usage: node tools/finish_odds.js [seed] [teams]   (about a minute) */
'use strict';
const { load } = require('../tests/js/load.js');

const { Core } = load();
const seed = Number(process.argv[2] || 12345);
const teams = Number(process.argv[3] || 8);
const d = Core.normalize({ seed, teams: Array.from({ length: teams }, () => ({})) });
let accepted = 0;
for (let n = 0; n < 1e8; n++) {
  if (!Core.readFinish(d, String(n).padStart(8, '0')).error) accepted++;
}
console.log(`seed ${seed}, ${teams} teams: ${accepted} of 100,000,000 codes accepted, one in ${(1e8 / accepted).toFixed(1)}`);
