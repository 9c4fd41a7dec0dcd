/* Finish codes: how a team's phone tells the organiser its time with no
 * network between them.
 *
 * When a team reaches the treasure its phone shows eight digits; the
 * organiser types them into the organiser screen of any copy of the same
 * hunt, which reads back the team's index and its own time (from its first
 * clue to the treasure). The code is a pure function of the hunt's seed, the
 * team and the time, so the phone shows the same code every time it draws
 * it, and both sides compute it on their own.
 *
 * Layout: seven payload digits and one check digit.
 * - The payload is team × SLOTS + slot, where slot is the time: whole
 *   seconds up to two hours, then steps of five seconds up to six hours
 *   (longer times are carried as six hours). Eight digits hold at most
 *   10^8 codes, and a random code must pass at most once in a thousand
 *   tries, so at most 100,000 codes may be valid: 8 teams × 10,081 slots =
 *   80,648 (one in 1,240).
 * - The payload is scrambled within 0..9,999,999 by a permutation keyed to
 *   the seed (a four-round Feistel network on 24 bits, walked until it
 *   lands below 10^7), so another hunt's code reads as a value far out of
 *   range nearly always.
 * - The check digit is Damm's, started from a digit of the seed's key: it
 *   catches every single wrong digit and every swap of two neighbouring
 *   digits, and nine hunts in ten refuse another hunt's code on it alone.
 *
 * None of this may change between versions: a phone file made today must
 * give codes that tomorrow's organiser screen reads.
 */
var Finish = (function (C, Core) {
  'use strict';

  var DIGITS = 8;
  var EXACT = 7200; // whole seconds up to here
  var STEP = 5; // then steps of this many seconds
  var MAX_SECS = 21600; // six hours
  var SLOTS = EXACT + (MAX_SECS - EXACT) / STEP + 1;
  var SPACE = 10000000; // seven payload digits
  var KEY_SALT = 0x5bd1e995;

  // Damm's table: a totally anti-symmetric quasigroup of order 10 with zeros
  // on its diagonal.
  var DAMM = [
    [0, 3, 1, 7, 5, 9, 8, 6, 4, 2],
    [7, 0, 9, 2, 1, 5, 4, 8, 6, 3],
    [4, 2, 0, 6, 8, 7, 1, 3, 5, 9],
    [1, 7, 5, 0, 9, 8, 3, 4, 2, 6],
    [6, 1, 2, 3, 0, 4, 5, 9, 7, 8],
    [3, 6, 7, 4, 2, 0, 9, 5, 8, 1],
    [5, 8, 6, 9, 7, 2, 0, 1, 3, 4],
    [8, 9, 4, 5, 3, 6, 2, 0, 1, 7],
    [9, 4, 3, 8, 6, 1, 7, 2, 0, 5],
    [2, 5, 8, 1, 4, 3, 6, 7, 9, 0]
  ];

  // The interim digit after the digits of `s`, starting from `start`.
  function damm(s, start) {
    var x = start;
    for (var i = 0; i < s.length; i++) x = DAMM[x][s.charCodeAt(i) - 48];
    return x;
  }

  // The key of a hunt: four round keys of the permutation and the digit the
  // check starts from, drawn from the seed.
  function key(seed) {
    var next = C.rng((seed ^ KEY_SALT) >>> 0);
    var rounds = [];
    for (var i = 0; i < 4; i++) rounds.push(Math.floor(next() * 4294967296) | 0);
    return { rounds: rounds, start: Math.floor(next() * 10) };
  }

  function mix(x, k) {
    var h = Math.imul(x ^ k, 0x2c1b3c6d);
    h ^= h >>> 15;
    h = Math.imul(h, 0x297a2d39);
    h ^= h >>> 12;
    return h & 0xfff;
  }

  // One pass of the Feistel network over 24 bits (two halves of 12), forward
  // or backward; a bijection of 0..2^24-1 for any keys.
  function feistel(v, rounds, back) {
    var l = v >>> 12;
    var r = v & 0xfff;
    for (var i = 0; i < 4; i++) {
      var k = rounds[back ? 3 - i : i];
      var t;
      if (back) {
        t = l;
        l = r ^ mix(l, k);
        r = t;
      } else {
        t = r;
        r = l ^ mix(r, k);
        l = t;
      }
    }
    return (l << 12) | r;
  }

  // A permutation of 0..SPACE-1: walking the 24-bit permutation until the
  // value falls below SPACE stays inside the cycle of the start value, so it
  // always ends, and walking back undoes it.
  function scramble(v, rounds, back) {
    do v = feistel(v, rounds, back);
    while (v >= SPACE);
    return v;
  }

  // Seconds to a slot and back; times past six hours are carried as six hours.
  function slotOf(secs) {
    var s = Math.min(Math.max(0, Math.round(Number(secs) || 0)), MAX_SECS);
    return s <= EXACT ? s : EXACT + Math.round((s - EXACT) / STEP);
  }

  function secsOf(slot) {
    return slot <= EXACT ? slot : EXACT + (slot - EXACT) * STEP;
  }

  function pad(n) {
    var s = String(n);
    while (s.length < DIGITS - 1) s = '0' + s;
    return s;
  }

  // The finish code of team index `team` (0 to 7) with a time of `secs`
  // seconds in the hunt of normalised record d: eight digits as text.
  function finishCode(d, team, secs) {
    var k = key(d.seed);
    var t = Math.min(Math.max(0, Math.floor(Number(team) || 0)), Core.LIMITS.teams - 1);
    var body = pad(scramble(t * SLOTS + slotOf(secs), k.rounds, false));
    return body + damm(body, k.start);
  }

  // The time that a code of `secs` seconds carries (the same below two hours).
  function finishSecs(secs) {
    return secsOf(slotOf(secs));
  }

  // What the person typed, without the spaces and dashes of the groups.
  function finishDigits(text) {
    return C.str(text, 200).replace(/[\s\-\u2010-\u2015\u00b7.]/g, '');
  }

  // Reads a typed code against the hunt of normalised record d. Gives
  // { team, secs } for a code of one of the hunt's teams, else { error }:
  // "length" when the text is not eight digits, "invalid" when they are but
  // make no code of this hunt (a mistyped digit, swapped digits, another
  // hunt's code, a team the hunt does not have).
  function readFinish(d, text) {
    var s = finishDigits(text);
    if (!/^[0-9]{8}$/.test(s)) return { error: 'length' };
    var k = key(d.seed);
    if (damm(s, k.start) !== 0) return { error: 'invalid' };
    var p = scramble(Number(s.slice(0, DIGITS - 1)), k.rounds, true);
    var team = Math.floor(p / SLOTS);
    if (team >= d.teams.length) return { error: 'invalid' };
    return { team: team, secs: secsOf(p % SLOTS) };
  }

  // A code in two groups of four, for reading aloud.
  function finishGroups(code) {
    return code.slice(0, 4) + ' ' + code.slice(4);
  }

  return {
    FINISH: { digits: DIGITS, exact: EXACT, step: STEP, maxSecs: MAX_SECS, slots: SLOTS },
    finishCode: finishCode,
    finishSecs: finishSecs,
    readFinish: readFinish,
    finishGroups: finishGroups
  };
})(Common, Core);
