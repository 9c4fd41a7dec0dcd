/* Progress: what the game keeps on the device, in the browser's local storage.
 *
 * One record per team (how far it has come, its letters, its own start and
 * finish times, the help it took and what it already got wrong at its step) and one organiser record (the clock's start, the finish
 * marks and the times of finishes typed in as finish codes), each stored as JSON under "tovrel-hunt:" + seed + ":" + number of
 * used stations + ":" + "t" and the team index, or "org". The seed and the
 * station count are part of the key, so a hunt whose seed or stations changed
 * starts afresh, while edited texts keep the progress.
 *
 * Storage is never trusted: whatever a key holds (nothing, broken JSON, a
 * value of another shape, numbers out of range) reads as a valid record, and
 * a device that refuses storage (private modes, blocked cookies, a full disk)
 * still plays: what could not be stored is kept in memory until the page
 * closes. Nothing here throws.
 */
var Progress = (function (C) {
  'use strict';

  var PREFIX = 'tovrel-hunt:';

  function isRecord(v) {
    return v !== null && typeof v === 'object' && !Array.isArray(v);
  }

  // A point in time in milliseconds, or 0 for "not yet".
  function time(v) {
    return typeof v === 'number' && isFinite(v) && v > 0 ? v : 0;
  }

  function own(o, k) {
    return Object.prototype.hasOwnProperty.call(o, k);
  }

  // An index written as an object key: "0" to "99", nothing else.
  function indexKey(k) {
    return /^(0|[1-9]\d?)$/.test(k) ? Number(k) : -1;
  }

  // A piece of help taken: its kind (h a hint, p a place shown, a an answer
  // shown) and what it was for (a station's index, or t for the treasure).
  var HELP_KEY = /^[hpa](?:t|0|[1-9]\d?)$/;
  var MAX_HELP_MIN = 60;

  // The help a team took, each with the minutes it was charged when it was
  // taken: a later change of the hunt's costs charges nothing again.
  function helpRecord(v) {
    var help = {};
    if (!isRecord(v)) return help;
    for (var k in v) {
      if (own(v, k) && HELP_KEY.test(k) && typeof v[k] === 'number') help[k] = C.int(v[k], 0, MAX_HELP_MIN, 0);
    }
    return help;
  }

  // The answers to choose already tried at the current step: distinct
  // indexes of the choices, never the right one (0).
  function triedList(v) {
    if (!Array.isArray(v)) return [];
    return v.filter(function (k, at) {
      return typeof k === 'number' && k >= 1 && k < 4 && Math.floor(k) === k && v.indexOf(k) === at;
    });
  }

  // A team's progress on a route of n stations. `step` n means the team is
  // looking for the treasure, where there is no task, so the phase is "clue".
  // `wrong` counts the typed answers refused at the current task and `tried`
  // the answers to choose refused there; both start again at the next step.
  function teamRecord(v, n) {
    var r = { step: 0, phase: 'clue', letters: {}, start: 0, finished: 0, help: {}, wrong: 0, tried: [] };
    if (!isRecord(v)) return r;
    r.step = typeof v.step === 'number' ? C.int(v.step, 0, n, 0) : 0;
    r.phase = v.phase === 'task' && r.step < n ? 'task' : 'clue';
    if (isRecord(v.letters)) {
      for (var k in v.letters) {
        if (own(v.letters, k) && indexKey(k) >= 0 && typeof v.letters[k] === 'string') {
          r.letters[k] = C.str(v.letters[k], 40);
        }
      }
    }
    r.start = time(v.start);
    r.finished = time(v.finished);
    r.help = helpRecord(v.help);
    if (r.phase === 'task') {
      r.wrong = typeof v.wrong === 'number' ? C.int(v.wrong, 0, 1000, 0) : 0;
      r.tried = triedList(v.tried);
    }
    return r;
  }

  // The organiser's record: the clock's start (0 while stopped), the finish
  // mark of each team index, and, for finishes typed in as a team's finish
  // code, the seconds the code carries (`codes`; records written before
  // finish codes have none, and every finish in them is a mark).
  function orgRecord(v) {
    var r = { start: 0, fin: {}, codes: {} };
    if (!isRecord(v)) return r;
    r.start = time(v.start);
    if (isRecord(v.fin)) {
      for (var k in v.fin) {
        if (own(v.fin, k) && indexKey(k) >= 0 && time(v.fin[k])) r.fin[k] = v.fin[k];
      }
    }
    if (isRecord(v.codes)) {
      for (var c in v.codes) {
        var s = v.codes[c];
        if (own(v.codes, c) && own(r.fin, c) && typeof s === 'number' && isFinite(s) && s >= 0) r.codes[c] = Math.round(s);
      }
    }
    return r;
  }

  function storage() {
    try {
      return window.localStorage || null;
    } catch (e) {
      return null;
    }
  }

  // Values whose writing failed are held here for as long as the page lives,
  // so a device that refuses storage still moves on from step to step.
  var held = {};

  // The stored value, or null when missing, unreadable or empty.
  function read(key) {
    try {
      var raw = own(held, key) ? held[key] : storage().getItem(key);
      if (raw === null || raw === undefined) return null;
      return JSON.parse(raw) || null;
    } catch (e) {
      return null;
    }
  }

  function write(key, value) {
    var text = JSON.stringify(value);
    try {
      storage().setItem(key, text);
      delete held[key];
    } catch (e) {
      held[key] = text;
    }
  }

  function remove(key) {
    delete held[key];
    try {
      storage().removeItem(key);
    } catch (e) {
      // Nothing was stored.
    }
  }

  // The progress of one hunt on this device.
  function open(seed, usedCount) {
    var prefix = PREFIX + seed + ':' + usedCount + ':';
    return {
      prefix: prefix,
      // What the intro says of a team: "" when it has no record of its own
      // on this device, "done" after the treasure, else "going".
      teamStatus: function (i, n) {
        var v = read(prefix + 't' + i);
        return !isRecord(v) ? '' : teamRecord(v, n).finished ? 'done' : 'going';
      },
      team: function (i, n) {
        return teamRecord(read(prefix + 't' + i), n);
      },
      saveTeam: function (i, r) {
        write(prefix + 't' + i, r);
      },
      org: function () {
        return orgRecord(read(prefix + 'org'));
      },
      saveOrg: function (r) {
        write(prefix + 'org', r);
      },
      // Forgets every team of this hunt (teams up to the largest count a
      // hunt may have, so teams removed since are gone too) and stops the clock.
      reset: function (maxTeams) {
        for (var i = 0; i < maxTeams; i++) remove(prefix + 't' + i);
        write(prefix + 'org', { start: 0, fin: {} });
      }
    };
  }

  return { open: open, teamRecord: teamRecord, orgRecord: orgRecord };
})(Common);
