/* The editor's markup: team rows, station cards, the route map, the status
 * box and the fixed lists (designs, print parts), each a pure function from a
 * hunt record to HTML text. Every text that comes from a record passes
 * through esc; colours are validated team colours or theme constants, and
 * numbers are the page's own. The form script puts the results in place.
 */
var View = (function (C, Core, Marks, Kit) {
  'use strict';

  var esc = C.esc;
  var W = 380;
  var H = 250;
  var MAX_LABEL = 150; // the widest a place's label may grow on the map

  function attr(name, value) {
    return ' ' + name + '="' + esc(value) + '"';
  }

  /* ---- Fixed lists, built once ---- */

  function themeTiles() {
    return Object.keys(Core.THEMES).map(function (key) {
      var t = Core.THEMES[key];
      return '<label class="theme" style="background:' + esc(t.b) + '">' +
        '<input type="radio" name="theme"' + attr('value', key) + '>' +
        Core.art(key, 40) + '<span>' + esc(t.name) + '</span></label>';
    }).join('');
  }

  function partsList() {
    return Kit.PARTS.map(function (p) {
      return '<label class="check"><input type="checkbox" checked' + attr('value', p.id) + '>' +
        '<span>' + esc(p.name) + ' <small>' + esc(p.hint) + '</small></span></label>';
    }).join('');
  }

  /* ---- Form rows ---- */

  function teamRows(d) {
    var one = d.teams.length <= 1;
    return d.teams.map(function (t, i) {
      return '<div class="team">' +
        '<input type="color" class="swatch"' + attr('value', t.color) + attr('data-tcolor', i) +
        attr('aria-label', 'הצבע של ' + t.name) + '>' + Marks.teamMark(i, t.color, 22) +
        '<input type="text" autocomplete="off"' + attr('maxlength', Core.MAXLEN.team) + attr('value', t.name) + attr('data-tname', i) +
        attr('aria-label', 'שם הקבוצה ' + (i + 1)) + '>' +
        '<button type="button" class="x"' + attr('data-tdel', i) + attr('aria-label', 'מחיקת ' + t.name) +
        (one ? ' disabled' : '') + '>×</button></div>';
    }).join('');
  }

  // A station's text field; its limit is the record's own for that field.
  // note, when given, is a short line under the field that the field names as
  // its description.
  function field(id, f, i, label, hint, value, area, note) {
    var common = ' id="' + id + i + '"' + attr('data-f', f) + attr('data-i', i) + attr('maxlength', Core.MAXLEN[f]) +
      attr('placeholder', hint) + (note ? attr('aria-describedby', id + i + 'n') : '');
    var control = area ? '<textarea' + common + '>' + esc(value) + '</textarea>'
      : '<input type="text" autocomplete="off"' + common + attr('value', value) + '>';
    return '<div class="field"><label for="' + id + i + '">' + label + '</label>' + control +
      (note ? '<p class="hint" id="' + id + i + 'n">' + note + '</p>' : '') + '</div>';
  }

  function why(mark) {
    return '⚠ ' + mark;
  }

  var ANSWER_NOTE = 'המשחק סולח על אות רגילה במקום אות סופית, על מספר במילים במקום בספרות, ועל אות אחת שגויה במילה ארוכה.';

  // The switch between a typed answer and answers to choose. It stands on a
  // row of its own above the task, so that Tab always moves down the card.
  function choiceSwitch(s, i) {
    return '<label class="check cmode"><input type="checkbox"' + attr('data-cmode', i) +
      (Core.hasChoices(s) ? ' checked' : '') + '><span>תשובה לבחירה <small>' + Core.CHOICES.min + ' עד ' +
      Core.CHOICES.max + ' תשובות, והקבוצה בוחרת אחת</small></span></label>';
  }

  // The typed answer, or, once the station offers answers to choose, their
  // rows: always CHOICES.max of them, the first the right one.
  function answerPart(s, i) {
    if (!Core.hasChoices(s)) {
      return field('a', 'answer', i, 'התשובה (לא חובה)', 'כמה תשובות? מפרידים ביניהן בקו נטוי (/)', s.answer, false, ANSWER_NOTE);
    }
    var h = '<div class="choices" role="group"' + attr('aria-label', 'תשובות לבחירה, תחנה ' + (i + 1)) + '>';
    for (var k = 0; k < Core.CHOICES.max; k++) {
      var id = 'ch' + i + '_' + k;
      var label = k === 0 ? '✔ התשובה הנכונה' : 'תשובה לא נכונה ' + k;
      h += '<div class="field choice' + (k === 0 ? ' right' : '') + '"><label for="' + id + '">' + label + '</label>' +
        '<input type="text" autocomplete="off" id="' + id + '"' + attr('data-choice', k) + attr('data-i', i) +
        attr('maxlength', Core.MAXLEN.choice) + attr('value', s.choices[k] || '') +
        attr('placeholder', k === 0 ? 'למשל: 8 🕷️' : k < Core.CHOICES.min ? 'למשל: 6' : 'לא חובה') + '></div>';
    }
    return h + '</div>';
  }

  // The picture of a station (key: its index) or of the treasure (key "t"): the button
  // that takes one and, with a picture, its thumbnail and the button that removes it. The
  // picture is a checked data address (normalize), put in through the escaper.
  function picSlot(pic, key) {
    var whose = key === 't' ? 'המטמון' : 'תחנה ' + (Number(key) + 1);
    var h = '<div class="pic"' + attr('data-pic', key) + '>';
    if (pic) h += '<img class="picThumb"' + attr('src', pic) + attr('alt', 'התמונה של ' + whose) + '>';
    h += '<div class="picSide"><span class="picBtns">' +
      '<button type="button" class="btn"' + attr('data-pic-add', key) + attr('aria-label', 'תמונה ל' + (key === 't' ? 'מטמון' : whose)) +
      '>📷 תמונה</button>';
    if (pic) {
      h += '<button type="button" class="btn"' + attr('data-pic-del', key) + attr('aria-label', 'הסרה של התמונה של ' + whose) +
        '>הסרה</button>';
    }
    h += '</span>';
    if (!pic) h += '<small>תמונה של המקום תופיע עם הרמז שמוביל אליו. אפשר גם לגרור אותה לכאן או להדביק.</small>';
    return h + '</div></div>';
  }

  // One card; letter is the station's code letter or empty, mark its problem or empty.
  function card(s, i, last, letter, mark) {
    var head = '<div class="stHead"><h3>תחנה ' + (i + 1) + '</h3>' +
      (letter ? '<span class="let" title="האות של התחנה הזאת בקוד הסודי">' + esc(letter) + '</span>' : '') +
      '<span class="stBtns">' +
      '<button type="button" class="x" aria-label="הזזה למעלה" data-mv="-1"' + attr('data-i', i) +
      (i === 0 ? ' disabled' : '') + '>↑</button>' +
      '<button type="button" class="x" aria-label="הזזה למטה" data-mv="1"' + attr('data-i', i) +
      (i === last ? ' disabled' : '') + '>↓</button>' +
      '<button type="button" class="x" aria-label="מחיקת התחנה"' + attr('data-del', i) + '>🗑</button>' +
      '</span></div>';
    return '<div class="st' + (mark ? ' bad' : '') + '" id="st' + i + '">' + head +
      field('p', 'place', i, 'איפה מחביאים', 'למשל: ארון הספרים', s.place) +
      field('c', 'clue', i, 'הרמז שמוביל לכאן', 'חידה שמובילה למקום הזה, בלי לכתוב את שמו', s.clue, true) +
      field('h', 'hint', i, 'רמז קל יותר (לא חובה)', 'לקבוצה שנתקעה: רמז נוסף לאותו מקום', s.hint) +
      choiceSwitch(s, i) + '<div class="g2">' +
      field('t', 'task', i, 'משימה או שאלה בתחנה (לא חובה)', 'למשל: כמה ימים נמשך חנוכה?', s.task) +
      '<div class="ans">' + answerPart(s, i) + '</div>' +
      '</div>' + picSlot(s.pic, i) + (mark ? '<p class="why">' + esc(why(mark)) + '</p>' : '') + '</div>';
  }

  // All cards. The code's letters go to the used stations in order, so an
  // empty row before a used one takes no letter from it.
  function stationCards(d, marks) {
    var k = 0;
    var last = d.stations.length - 1;
    return d.stations.map(function (s, i) {
      var letter = '';
      if (s.place.trim() || s.clue.trim()) letter = Core.letter(d, k++);
      return card(s, i, last, letter, marks[i] || '');
    }).join('');
  }

  /* ---- Preview ---- */

  function num(x) {
    return x.toFixed(1);
  }

  // Point i of n + 2 along the wave from the start (right) to the treasure (left).
  function point(i, n) {
    var t = i / (n + 1);
    return { x: W - 30 - t * (W - 60), y: H / 2 + Math.sin(2.2 * Math.PI * t) * (H / 2 - 40) };
  }

  function svgText(x, y, attrs, body) {
    return '<text x="' + num(x) + '" y="' + num(y) + '" text-anchor="middle"' + attrs + '>' + esc(body) + '</text>';
  }

  /* ---- Route map labels ---- */

  // A label's box around its centre x and baseline y, with a pixel to spare.
  function box(cx, y, w, size) {
    return { l: cx - w / 2 - 1, r: cx + w / 2 + 1, t: y - size * 0.95, b: y + size * 0.3 };
  }

  function hitsBox(a, b) {
    return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;
  }

  function hitsCircle(a, c) {
    var dx = Math.max(a.l - c.x, 0, c.x - a.r);
    var dy = Math.max(a.t - c.y, 0, c.y - a.b);
    return dx * dx + dy * dy < c.r * c.r;
  }

  // Whether the segment p-q passes through the box (clipped against each side in turn).
  function crosses(a, p, q) {
    var t0 = 0;
    var t1 = 1;
    var dx = q.x - p.x;
    var dy = q.y - p.y;
    var sides = [[-dx, p.x - a.l], [dx, a.r - p.x], [-dy, p.y - a.t], [dy, a.b - p.y]];
    for (var i = 0; i < 4; i++) {
      var k = sides[i][0];
      var room = sides[i][1];
      if (k === 0) {
        if (room < 0) return false;
        continue;
      }
      var t = room / k;
      if (k < 0) t0 = Math.max(t0, t);
      else t1 = Math.min(t1, t);
      if (t0 > t1) return false;
    }
    return true;
  }

  // The texts a label may show, longest first: all its words, then fewer and fewer with an
  // ellipsis after the last one kept, so that no word is ever cut.
  function variants(text) {
    var words = String(text).trim().split(/\s+/);
    var out = [words.join(' ')];
    for (var k = words.length - 1; k >= 1; k--) out.push(words.slice(0, k).join(' ') + '…');
    return out;
  }

  // Places where a label may stand around its point (radius rr), the preferred side first:
  // under or over it (moved in from the picture's edges), then beside it on either side.
  function spots(p, rr, size, w, over) {
    var under = p.y + rr + 3 + size * 0.95;
    var above = p.y - rr - 4 - size * 0.3;
    var mid = Math.min(Math.max(p.x, w / 2 + 2), W - w / 2 - 2);
    var ys = over ? [above, under] : [under, above];
    return [
      { x: mid, y: ys[0] }, { x: mid, y: ys[1] },
      { x: p.x - rr - 4 - w / 2, y: p.y + size * 0.35 }, { x: p.x + rr + 4 + w / 2, y: p.y + size * 0.35 },
      { x: mid, y: ys[0] + (over ? -1 : 1) * size * 1.3 }, { x: mid, y: ys[1] + (over ? 1 : -1) * size * 1.3 }
    ];
  }

  // Finds the best place and text for one label: the most words that fit with no overlap
  // of another label or a mark, inside the picture; away from the route line when it can.
  // Gives null when not even one word fits.
  function place(lab, taken, marks, line, measure) {
    var best = null;
    var texts = variants(lab.text);
    for (var v = 0; v < texts.length && !best; v++) {
      var w = measure(texts[v], lab.size);
      if (w > MAX_LABEL && v < texts.length - 1) continue;
      var cand = spots(lab.p, lab.rr, lab.size, w, lab.over);
      for (var c = 0; c < cand.length; c++) {
        var b = box(cand[c].x, cand[c].y, w, lab.size);
        if (b.l < 0 || b.r > W || b.t < 0 || b.b > H) continue;
        if (taken.some(function (o) { return hitsBox(b, o); })) continue;
        if (marks.some(function (m) { return hitsCircle(b, m); })) continue;
        var onLine = line.some(function (seg) { return crosses(b, seg[0], seg[1]); });
        if (!best || (best.onLine && !onLine)) best = { x: cand[c].x, y: cand[c].y, text: texts[v], box: b, onLine: onLine };
        if (!onLine) break;
      }
    }
    return best;
  }

  // A rough width for a text when the page can't measure one.
  function guess(text, size) {
    return String(text).length * size * 0.56;
  }

  /* ---- The route map ---- */

  // The radius of the station circles: as large as the room between neighbours allows.
  function radius(pts) {
    var least = Infinity;
    for (var i = 1; i < pts.length; i++) least = Math.min(least, Math.hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y));
    return Math.max(9, Math.min(14, Math.floor(least / 2 - 1)));
  }

  // The route of team `team` as an SVG picture: start, stations, treasure. Every label is
  // placed clear of the others and of every mark; `measure(text, size)` gives a text's
  // width in the picture's units (the page measures with its own font).
  function map(d, team, measure) {
    measure = measure || guess;
    var T = Core.THEMES[d.theme] || Core.THEMES.general;
    var u = Core.used(d);
    var n = u.length;
    var tm = d.teams[team];
    var r = Core.route(d, team);
    var pts = [];
    for (var i = 0; i < n + 2; i++) pts.push(point(i, n));
    var rad = radius(pts);
    var s = pts[0];
    var e = pts[n + 1];
    var cup = Math.max(11, Math.min(15, Math.floor(Math.hypot(e.x - pts[n].x, e.y - pts[n].y) - rad - 2)));
    var marks = pts.map(function (p, k) { return { x: p.x, y: p.y, r: (k === n + 1 ? cup : rad) + 1 }; });
    var line = [];
    for (i = 1; i < pts.length; i++) line.push([pts[i - 1], pts[i]]);
    var labs = [
      { p: s, rr: rad, size: 11, fill: '#c3cde6', text: 'התחלה', must: true },
      { p: e, rr: cup, size: 11, fill: '#fbe7ae', text: d.treasure.place.trim() || 'המטמון', must: true }
    ];
    for (i = 1; i <= n; i++) {
      labs.push({ p: pts[i], rr: rad, size: 10.5, fill: '#fff', text: u[r[i - 1]].place.trim() || '?', over: i % 2 === 1 });
    }
    var taken = [];
    var text = '';
    labs.forEach(function (lab) {
      var at = place(lab, taken, marks, line, measure);
      if (!at && lab.must) {
        var w = measure(lab.text, lab.size);
        at = { x: Math.min(Math.max(lab.p.x, w / 2 + 2), W - w / 2 - 2), y: lab.p.y + lab.rr + 3 + lab.size * 0.95, text: lab.text };
        at.box = box(at.x, at.y, w, lab.size);
      }
      if (!at) return;
      taken.push(at.box);
      text += svgText(at.x, at.y, ' class="lbl" fill="' + lab.fill + '" font-size="' + lab.size + '"', at.text);
    });
    var big = rad >= 12;
    var out = '<svg viewBox="0 0 ' + W + ' ' + H + '" role="img"' + attr('aria-label', 'המסלול של ' + tm.name) +
      ' font-family="inherit">';
    out += '<polyline fill="none" stroke-width="3" stroke-dasharray="7 7" opacity="0.7"' + attr('stroke', T.a) +
      ' points="' + pts.map(function (p) { return num(p.x) + ',' + num(p.y); }).join(' ') + '"/>';
    out += '<circle r="' + Math.min(13, rad) + '" cx="' + num(s.x) + '" cy="' + num(s.y) + '"' + attr('fill', tm.color) + '/>' +
      svgText(s.x, s.y + 4.5, ' fill="#fff" font-size="' + (big ? 13 : 11) + '" font-weight="bold"', '▶');
    for (i = 1; i <= n; i++) {
      var p = pts[i];
      out += '<circle r="' + rad + '" cx="' + num(p.x) + '" cy="' + num(p.y) + '" stroke-width="2.5"' + attr('fill', T.b) +
        attr('stroke', T.a) + '/>' +
        svgText(p.x, p.y + (big ? 4.5 : 4), attr('fill', T.a) + ' font-size="' + (big ? 13 : 11) + '" font-weight="800"', r[i - 1] + 1);
    }
    out += svgText(e.x, e.y + cup * 0.66, ' font-size="' + 2 * cup + '"', '🏆');
    return out + text + '</svg>';
  }

  function mapTitle(d, team) {
    return Core.art(d.theme, 26) + '<span elementtiming="route">' + esc('המסלול של ' + d.teams[team].name) + '</span>';
  }

  function teamButtons(d, team) {
    return d.teams.map(function (t, i) {
      return '<button type="button"' + attr('data-team', i) + attr('aria-pressed', i === team) + '>' +
        Marks.teamMark(i, t.color, 14) + '<span>' + esc(t.name) + '</span></button>';
    }).join('');
  }

  // The status box: ready, or the summary and what is still missing.
  function status(d, probs) {
    if (!probs.list.length) return { ok: true, html: esc('✔ הכול מוכן · ' + Core.summary(d)) };
    return {
      ok: false,
      html: '<b>' + esc(Core.summary(d)) + '</b><br>עוד חסר:<ul tabindex="0">' +
        probs.list.map(function (m) { return '<li>' + esc(m) + '</li>'; }).join('') + '</ul>'
    };
  }

  function modeHint(mode) {
    return mode === 'paper' ? 'בכל מקום מחביאים כרטיסים עם המשימה והרמז הבא. בלי טלפונים בכלל.'
      : 'בכל מקום מחביאים שלט עם קוד. הרמזים והמשימות מופיעים בטלפון של הקבוצה.';
  }

  return {
    themeTiles: themeTiles,
    partsList: partsList,
    teamRows: teamRows,
    stationCards: stationCards,
    answerPart: answerPart,
    picSlot: picSlot,
    why: why,
    point: point,
    map: map,
    mapTitle: mapTitle,
    teamButtons: teamButtons,
    status: status,
    modeHint: modeHint
  };
})(Common, Core, Marks, Kit);
