/* Rules: the game's decisions that do not touch the page.
 *
 * The time format of the clocks, whole seconds between two points in time,
 * a team's time with the minutes its help cost, the line that says so,
 * what a typed code means at a team's step (arrival or one of the four
 * wrong-code messages), the finished teams' times on the organiser's board
 * (by finish code or by the organiser's mark) and their order, and what the
 * board makes of a finish code's time. Pure functions of their arguments.
 */
var Rules = (function (C, P) {
  'use strict';

  function two(x) {
    return (x < 10 ? '0' : '') + x;
  }

  // m:ss below an hour, else h:mm:ss (0 → 0:00, 61 → 1:01, 3725 → 1:02:05).
  function fmt(s) {
    var whole = Math.max(0, Math.floor(Number(s) || 0));
    var m = Math.floor(whole / 60);
    var x = whole % 60;
    if (m < 60) return m + ':' + two(x);
    return Math.floor(m / 60) + ':' + two(m % 60) + ':' + two(x);
  }

  // Whole seconds from one time in milliseconds to another, rounded; never
  // negative, even when the device's clock was set back in between.
  function secs(from, to) {
    return Math.max(0, Math.round((to - from) / 1000));
  }

  var WRONG = {
    past: 'בתחנה הזאת כבר הייתם!',
    later: 'זאת תחנה אחרת. עוד לא הגעתם אליה, תמשיכו לחפש!',
    treasure: 'זה המטמון! אבל קודם צריך לעבור את כל התחנות.',
    wrong: 'זה לא הקוד. נסו שוב!'
  };

  // What a typed code means for a team at `step` of route r, with the hunt's
  // codes: "ok" (arrival), or the key of its message in WRONG.
  function verdict(typed, r, step, codes) {
    var t = String(typed).trim();
    var n = r.length;
    var expected = step >= n ? codes.treasure : codes.stations[r[step]];
    if (t === expected) return 'ok';
    for (var k = 0; k < n; k++) {
      if (codes.stations[r[k]] === t) return k < step ? 'past' : 'later';
    }
    return t === codes.treasure ? 'treasure' : 'wrong';
  }

  // The indexes of the finished teams (of `teamCount`, marks of other
  // indexes left out) by their time in `fin` (finish times or seconds),
  // equal times in team order.
  function ranking(fin, teamCount) {
    var done = [];
    for (var i = 0; i < teamCount; i++) {
      if (Object.prototype.hasOwnProperty.call(fin, i)) done.push(i);
    }
    return done.sort(function (a, b) {
      return fin[a] - fin[b] || a - b;
    });
  }

  // Each finished team's time in seconds on the organiser's board: the time
  // its finish code carried, or else the organiser's clock at its mark.
  function finishTimes(o) {
    var times = {};
    for (var k in o.fin) {
      if (!Object.prototype.hasOwnProperty.call(o.fin, k)) continue;
      times[k] = Object.prototype.hasOwnProperty.call(o.codes || {}, k) ? o.codes[k] : secs(o.start, o.fin[k]);
    }
    return times;
  }

  // The minutes of help a team took, and how many of each kind.
  function helpSum(help) {
    var sum = { min: 0, h: 0, p: 0, a: 0 };
    for (var k in help) {
      if (!Object.prototype.hasOwnProperty.call(help, k)) continue;
      sum.min += help[k];
      sum[k.charAt(0)] += 1;
    }
    return sum;
  }

  // A finished team's time in seconds: from its first clue to the treasure,
  // plus the minutes of its help. This is the time its finish code carries.
  function teamSecs(p) {
    return secs(p.start, p.finished) + helpSum(p.help).min * 60;
  }

  // What the help added, for the finished view ("כולל 10 דקות על 2 רמזים"),
  // or empty when the team took none.
  function helpLine(help) {
    var sum = helpSum(help);
    var parts = [];
    if (sum.h) parts.push(P.count(sum.h, 'רמז אחד', 'רמזים'));
    if (sum.p) parts.push(sum.p === 1 ? 'גילוי מקום' : 'גילוי של ' + sum.p + ' מקומות');
    if (sum.a) parts.push(sum.a === 1 ? 'גילוי תשובה' : 'גילוי של ' + sum.a + ' תשובות');
    if (!parts.length) return '';
    var what = parts.length === 1 ? parts[0] : parts.slice(0, -1).join(', ') + ' ו' + parts[parts.length - 1];
    return sum.min ? 'כולל ' + P.count(sum.min, 'דקה אחת', 'דקות') + ' על ' + what : 'בלי תוספת זמן על ' + what;
  }

  var SLACK = 300; // a code's time may pass the board's clock by this much
  var FLOOR = 10; // seconds a station below which a time is asked about

  // What the board makes of a finish code read as got ({ team, secs }) for a
  // team whose route has `stations` stations, with the organiser's record o
  // at `now`. over: the time is longer than the board's own running clock
  // plus five minutes, and the code is refused (the team's phone clock ran
  // ahead, or the code is not theirs). ask: what to ask before the code is
  // taken, in this order: "fast" for a time under ten seconds a station,
  // "replace" when the team has a finish already (then `before` is its time).
  // helpMax is the most that help for a stuck team could have added to the
  // code's time (in seconds): a team's time counts its help, the board's
  // clock does not.
  function codeCheck(o, got, stations, now, helpMax) {
    var elapsed = o.start ? secs(o.start, now) : 0;
    if (o.start && got.secs > elapsed + SLACK + (helpMax || 0)) return { over: true, elapsed: elapsed, ask: [] };
    var ask = [];
    if (got.secs < FLOOR * stations) ask.push('fast');
    var had = Object.prototype.hasOwnProperty.call(o.fin, got.team);
    if (had) ask.push('replace');
    return { over: false, elapsed: elapsed, ask: ask, before: had ? finishTimes(o)[got.team] : null };
  }

  return {
    fmt: fmt,
    secs: secs,
    WRONG: WRONG,
    verdict: verdict,
    ranking: ranking,
    finishTimes: finishTimes,
    codeCheck: codeCheck,
    helpSum: helpSum,
    teamSecs: teamSecs,
    helpLine: helpLine
  };
})(Common, Phrases);
