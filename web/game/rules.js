/* Rules: the game's decisions that do not touch the page.
 *
 * The time format of the clocks, whole seconds between two points in time,
 * what a typed code means at a team's step (arrival or one of the four
 * wrong-code messages), the finished teams' times on the organiser's board
 * (by finish code or by the organiser's mark) and their order, and where
 * each slot of the secret code stands so that the slots read as the code
 * itself reads. Pure functions of their arguments.
 */
var Rules = (function () {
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

  /* ---- The code slots' order ---- */

  // A character's direction class, as far as a short code needs it: R for the
  // right-to-left scripts, EN for the digits, L for other letters, N for the
  // rest (spaces, signs, emoji).
  function bidiClass(ch) {
    var c = ch.codePointAt(0);
    if ((c >= 0x0590 && c <= 0x08ff) || (c >= 0xfb1d && c <= 0xfdff) || (c >= 0xfe70 && c <= 0xfeff)) return 'R';
    if (c >= 48 && c <= 57) return 'EN';
    if (ch.toLowerCase() !== ch.toUpperCase() || (c >= 0xc0 && c <= 0x24f) || (c >= 0x370 && c <= 0x1fff) ||
      (c >= 0x3040 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7af)) return 'L';
    return 'N';
  }

  // Signs between two runs of one direction take it, else the line's; digits
  // count as right-to-left here, as they do for their neighbours in text.
  function resolveNeutrals(cls, baseDir) {
    var dirOf = function (c) {
      return c === 'L' ? 'L' : 'R';
    };
    return cls.map(function (c, i) {
      if (c !== 'N') return c;
      var before = baseDir;
      var after = baseDir;
      for (var j = i - 1; j >= 0; j--) if (cls[j] !== 'N') { before = dirOf(cls[j]); break; }
      for (var k = i + 1; k < cls.length; k++) if (cls[k] !== 'N') { after = dirOf(cls[k]); break; }
      return before === after ? before : baseDir;
    });
  }

  // Where each letter of the code stands when its slots read the way the code
  // itself reads as text (the direction of its first letter that has one;
  // digits alone read left to right): dir is the row's direction and place[k]
  // the position of letter k counted from the row's start. The positions come
  // from the bidirectional text rules, cut down to one line without embeddings.
  function slotOrder(letters) {
    var cls = letters.map(bidiClass);
    var first = cls.filter(function (c) {
      return c === 'L' || c === 'R';
    })[0];
    var rtl = first === 'R';
    var last = rtl ? 'R' : 'L';
    cls = cls.map(function (c) {
      if (c === 'L' || c === 'R') last = c;
      return c === 'EN' && last === 'L' ? 'L' : c; // a number after a Latin letter reads with it
    });
    cls = resolveNeutrals(cls, rtl ? 'R' : 'L');
    var levels = cls.map(function (c) {
      if (rtl) return c === 'R' ? 1 : 2;
      return c === 'L' ? 0 : c === 'R' ? 1 : 2;
    });
    var visual = levels.map(function (x, i) {
      return i;
    });
    for (var lvl = Math.max.apply(null, levels.concat(0)); lvl >= 1; lvl--) {
      for (var a = 0; a < visual.length;) {
        if (levels[visual[a]] < lvl) { a++; continue; }
        var b = a;
        while (b < visual.length && levels[visual[b]] >= lvl) b++;
        var run = visual.slice(a, b).reverse();
        for (var m = 0; m < run.length; m++) visual[a + m] = run[m];
        a = b;
      }
    }
    // visual runs left to right; a right-to-left row counts from the right.
    if (rtl) visual.reverse();
    var place = [];
    visual.forEach(function (letter, pos) {
      place[letter] = pos;
    });
    return { dir: rtl ? 'rtl' : 'ltr', place: place };
  }

  return { fmt: fmt, secs: secs, WRONG: WRONG, verdict: verdict, ranking: ranking, finishTimes: finishTimes,
    slotOrder: slotOrder };
})();
