/* How many of the 10^8 eight-digit codes the organiser screen of one hunt accepts: the
 * figure the README gives for a random code.
 *
 * Counted analytically: a code is seven payload digits and a Damm check digit, and for
 * every payload exactly one of the ten check digits passes Damm's check (each row of the
 * Damm table is a permutation of the digits). The payload is a permutation, keyed to the
 * seed, of team × slots + slot over all 10^7 payloads, so exactly teams × slots of them
 * unscramble to a team the hunt has. Hence teams × Finish.FINISH.slots codes pass.
 *
 * With --count the same figure is counted from the real scripts over all 10^8 codes, one
 * readFinish each: 10^8 calls, about 30 s per million on the development machine under
 * load (some 50 minutes in all; a quiet machine takes a fraction of that).
 *
 * Usage: node tools/finish_odds.js [seed] [teams] [--count] */
'use strict';
const { load } = require('../tests/js/load.js');

const { Core, Finish } = load();
const args = process.argv.slice(2).filter((a) => a !== '--count');
const count = process.argv.includes('--count');
const seed = Number(args[0] || 12345);
const teams = Number(args[1] || 8);
const d = Core.normalize({ seed, teams: Array.from({ length: teams }, () => ({})) });
const say = (how, accepted) => console.log(`seed ${seed}, ${d.teams.length} teams, ${how}: ` +
  `${accepted} of 100,000,000 codes accepted, one in ${(1e8 / accepted).toFixed(1)}`);

say('analytically', d.teams.length * Finish.FINISH.slots);
if (count) {
  let accepted = 0;
  for (let n = 0; n < 1e8; n++) {
    if (!Finish.readFinish(d, String(n).padStart(8, '0')).error) accepted++;
  }
  say('counted', accepted);
}
