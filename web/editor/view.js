/* The editor's markup: team rows, station cards, the route map, the status
 * box and the fixed lists (designs, print parts), each a pure function from a
 * hunt record to HTML text. Every text that comes from a record passes
 * through esc; colours are validated team colours or theme constants, and
 * numbers are the page's own. The form script puts the results in place.
 */
var View = (function (C, Core) {
  'use strict';

  var esc = C.esc;
  var W = 380;
  var H = 250;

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
    return Core.PARTS.map(function (p) {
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
        attr('aria-label', 'הצבע של ' + t.name) + '>' + Core.teamMark(i, t.color, 22) +
        '<input type="text" maxlength="40" autocomplete="off"' + attr('value', t.name) + attr('data-tname', i) +
        attr('aria-label', 'שם הקבוצה ' + (i + 1)) + '>' +
        '<button type="button" class="x"' + attr('data-tdel', i) + attr('aria-label', 'מחיקת ' + t.name) +
        (one ? ' disabled' : '') + '>×</button></div>';
    }).join('');
  }

  function field(id, f, i, label, max, hint, value, area) {
    var common = ' id="' + id + i + '"' + attr('data-f', f) + attr('data-i', i) + ' maxlength="' + max + '"' +
      attr('placeholder', hint);
    var control = area ? '<textarea' + common + '>' + esc(value) + '</textarea>'
      : '<input type="text" autocomplete="off"' + common + attr('value', value) + '>';
    return '<div class="field"><label for="' + id + i + '">' + label + '</label>' + control + '</div>';
  }

  function why(mark) {
    return '⚠ ' + mark;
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
      field('p', 'place', i, 'איפה מחביאים', 80, 'למשל: ארון הספרים', s.place) +
      field('c', 'clue', i, 'הרמז שמוביל לכאן', 400, 'חידה שמובילה למקום הזה, בלי לכתוב את שמו', s.clue, true) +
      '<div class="g2">' +
      field('t', 'task', i, 'משימה או שאלה בתחנה (לא חובה)', 400, 'למשל: כמה ימים חנוכה?', s.task) +
      field('a', 'answer', i, 'התשובה (לא חובה)', 120, 'כמה תשובות? מפרידים ב- /', s.answer) +
      '</div>' + (mark ? '<p class="why">' + esc(why(mark)) + '</p>' : '') + '</div>';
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

  // A label centred under or over its point, moved in just far enough that a
  // long one near the edge stays inside the picture (its width estimated).
  function label(x, y, size, fill, body) {
    var half = String(body).length * size * 0.28 + 2;
    var cx = Math.min(Math.max(x, half), W - half);
    return svgText(cx, y, ' fill="' + fill + '" font-size="' + size + '"', body);
  }

  // The route of team `team` as an SVG picture: start, stations, treasure.
  function map(d, team) {
    var T = Core.THEMES[d.theme] || Core.THEMES.general;
    var u = Core.used(d);
    var n = u.length;
    var tm = d.teams[team];
    var r = Core.route(d, team);
    var pts = [];
    for (var i = 0; i < n + 2; i++) pts.push(point(i, n));
    var out = '<svg viewBox="0 0 ' + W + ' ' + H + '" role="img"' + attr('aria-label', 'המסלול של ' + tm.name) +
      ' font-family="inherit">';
    out += '<polyline fill="none" stroke-width="3" stroke-dasharray="7 7" opacity="0.7"' + attr('stroke', T.a) +
      ' points="' + pts.map(function (p) { return num(p.x) + ',' + num(p.y); }).join(' ') + '"/>';
    var s = pts[0];
    out += '<circle r="13" cx="' + num(s.x) + '" cy="' + num(s.y) + '"' + attr('fill', tm.color) + '/>' +
      svgText(s.x, s.y + 4.5, ' fill="#fff" font-size="13" font-weight="bold"', '▶') +
      label(s.x, s.y + 30, 11, '#c3cde6', 'התחלה');
    for (i = 1; i <= n; i++) {
      var p = pts[i];
      var st = u[r[i - 1]];
      var place = C.str(st.place, 16) || '?';
      out += '<circle r="14" cx="' + num(p.x) + '" cy="' + num(p.y) + '" stroke-width="2.5"' + attr('fill', T.b) +
        attr('stroke', T.a) + '/>' +
        svgText(p.x, p.y + 4.5, attr('fill', T.a) + ' font-size="13" font-weight="800"', r[i - 1] + 1) +
        label(p.x, i % 2 ? p.y - 22 : p.y + 32, 10.5, '#fff', place);
    }
    var e = pts[n + 1];
    out += svgText(e.x, e.y + 10, ' font-size="30"', '🏆') +
      label(e.x, e.y + 30, 11, '#fbe7ae', C.str(d.treasure.place, 18) || 'המטמון');
    return out + '</svg>';
  }

  function mapTitle(d, team) {
    return Core.art(d.theme, 26) + '<span>' + esc('המסלול של ' + d.teams[team].name) + '</span>';
  }

  function teamButtons(d, team) {
    return d.teams.map(function (t, i) {
      return '<button type="button"' + attr('data-team', i) + attr('aria-pressed', i === team) + '>' +
        Core.teamMark(i, t.color, 14) + esc(t.name) + '</button>';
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
    why: why,
    point: point,
    map: map,
    mapTitle: mapTitle,
    teamButtons: teamButtons,
    status: status,
    modeHint: modeHint
  };
})(Common, Core);
