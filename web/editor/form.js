/* The editor's form and live preview: the hunt being edited (D), the saved
 * work it belongs to (curId), and the controls that write into it.
 *
 * Every control writes into D the moment it changes and then calls update,
 * which redraws the preview and the status box from the whole record and
 * plans the draft write 700 ms later. Typing in a station never rebuilds the
 * cards, so the caret stays where it is: only that card's problem mark is
 * refreshed in place. D is normalised when it is loaded and never while the
 * person types; the controls keep it valid (texts, known choices, at most
 * the record's number of teams and stations).
 */
var Editor = (function (C, Core, Kit, B, View, SAMPLE) {
  'use strict';

  var $ = function (id) { return document.getElementById(id); };
  var DRAFT_DELAY = 700;
  var RELOAD_KEY = 'tovrel-hunt:editor-reload';

  var D = SAMPLE();
  var curId = '';
  var folder = 'dod ev ivadid';
  var saveTimer = null;
  var showTeam = 0;
  var partsMode = null; // the mode the print parts were last set for
  var loaded = false; // D is shown; until then there is nothing of the person's to keep
  var shown = {}; // markup last put in each preview element, so an unchanged one is left alone

  /* ---- Filling and redrawing ---- */

  function load(d, id) {
    hold(d, id);
    fill();
  }

  // Takes a hunt as the one that is there without drawing it: for a window that puts
  // another one on screen at once (a file it was opened for), which gives the way back.
  function hold(d, id) {
    D = Core.normalize(d);
    curId = typeof id === 'string' ? id : '';
    loaded = true;
  }

  // Puts another hunt on screen and gives the way back: a function that restores exactly
  // the hunt that was there (the same record, not normalised again, with its saved-work
  // id, so the draft follows it), as long as nothing else has replaced the hunt meanwhile.
  // The way back is itself a replacement, so it too can be taken back.
  function swap(d, id, exact) {
    var before = { d: D, id: curId };
    if (exact) {
      D = d;
      curId = id;
      loaded = true;
      fill();
    } else {
      load(d, id);
    }
    var now = D;
    return function back() {
      if (D !== now) return null;
      return swap(before.d, before.id, true);
    };
  }

  function check(name, value) {
    var radios = document.querySelectorAll('input[type=radio][name="' + name + '"]');
    for (var i = 0; i < radios.length; i++) radios[i].checked = radios[i].value === value;
  }

  function fill() {
    $('title').value = D.title;
    $('audience').value = D.audience;
    $('code').value = D.code;
    $('tPlace').value = D.treasure.place;
    $('tClue').value = D.treasure.clue;
    $('tMsg').value = D.treasure.msg;
    $('tHint').value = D.treasure.hint;
    $('hintMin').value = D.hintMin;
    $('skipMin').value = D.skipMin;
    $('tPic').innerHTML = View.picSlot(D.treasure.pic, 't');
    // The code comes from the seed, which only a new or loaded hunt changes.
    $('orgCode').textContent = Core.orgCode(D);
    check('theme', D.theme);
    check('mode', D.mode);
    check('order', D.order);
    $('young').checked = D.young;
    showTeam = 0;
    drawTeams();
    drawCards();
    update(false);
  }

  function drawTeams() {
    $('teams').innerHTML = View.teamRows(D);
    $('addTeam').disabled = D.teams.length >= Core.LIMITS.teams;
  }

  function drawCards() {
    $('sts').innerHTML = View.stationCards(D, Core.problems(D).marks);
    $('addSt').disabled = D.stations.length >= Core.LIMITS.stations;
  }

  // Text widths on the route map, measured in the map's own font and kept, since the
  // same labels come back at every keystroke.
  var widths = {};
  var widthCount = 0;
  var pen = null;

  function measure(text, size) {
    var key = size + '|' + text;
    if (Object.prototype.hasOwnProperty.call(widths, key)) return widths[key];
    if (!pen) {
      pen = document.createElement('canvas').getContext('2d');
      pen.family = getComputedStyle($('prevMap')).fontFamily;
    }
    if (widthCount > 4000) {
      widths = {};
      widthCount = 0;
    }
    pen.font = size + 'px ' + pen.family;
    widthCount++;
    return (widths[key] = pen.measureText(text).width);
  }

  function put(id, html) {
    if (shown[id] === html) return false;
    shown[id] = html;
    $(id).innerHTML = html;
    return true;
  }

  // The route map, its title and team buttons, the status box, the mode hint
  // and the print parts that follow the mode.
  function drawPreview(probs) {
    var T = Core.THEMES[D.theme] || Core.THEMES.general;
    var prev = $('prev');
    ['a', 'b', 'c'].forEach(function (k) {
      if (prev.style.getPropertyValue('--t' + k) !== T[k]) prev.style.setProperty('--t' + k, T[k]);
    });
    if (showTeam > D.teams.length - 1) showTeam = D.teams.length - 1;
    put('prevTitle', View.mapTitle(D, showTeam));
    put('prevMap', View.map(D, showTeam, measure));
    drawTeamButtons();
    var st = View.status(D, probs);
    var box = $('status');
    var cls = st.ok ? 'status ok' : 'status';
    if (box.className !== cls) box.className = cls;
    put('status', st.html);
    var hint = View.modeHint(D.mode);
    if ($('modeHint').textContent !== hint) $('modeHint').textContent = hint;
    if (D.mode !== partsMode) {
      partsMode = D.mode;
      partTick('signs', D.mode === 'phone');
      partTick('clues', D.mode === 'paper');
      partTick('help', D.mode === 'paper');
    }
  }

  // The preview's team buttons. While there are as many as teams, a rename or recolour is
  // written into them in place (typing a name stays cheap); otherwise they are rebuilt,
  // and the focus stays on the pressed one.
  function drawTeamButtons() {
    var row = $('prevTeams');
    var btns = row.children;
    row.classList.toggle('many', D.teams.length >= 4);
    $('prev').classList.toggle('twoRows', D.teams.length > 4);
    if (btns.length === D.teams.length) {
      D.teams.forEach(function (t, i) {
        var b = btns[i];
        var on = String(i === showTeam);
        if (b.getAttribute('aria-pressed') !== on) b.setAttribute('aria-pressed', on);
        if (b.lastChild.textContent !== t.name) b.lastChild.textContent = t.name;
        var fill = b.firstChild.lastChild;
        if (fill.getAttribute('fill') !== t.color) fill.setAttribute('fill', t.color);
      });
      return;
    }
    var focused = document.activeElement;
    var pressed = focused && focused.parentNode === row ? focused.getAttribute('data-team') : null;
    row.innerHTML = View.teamButtons(D, showTeam);
    var again = pressed !== null && row.querySelector('[data-team="' + pressed + '"]');
    if (again) again.focus();
  }

  function partTick(id, on) {
    var box = $('parts').querySelector('input[value="' + id + '"]');
    if (box) box.checked = on;
    countParts();
  }

  // The folded list's line tells how many parts are ticked.
  function countParts() {
    var all = Kit.PARTS.length;
    var n = parts().length;
    $('partsCount').textContent = n === all ? 'כל ' + all + ' החלקים' : n ? n + ' מתוך ' + all : 'שום חלק';
  }

  function update(redraw) {
    if (redraw) drawCards();
    drawPreview(Core.problems(D));
    planDraft();
  }

  /* ---- Draft ---- */

  function planDraft() {
    clearTimeout(saveTimer);
    saveTimer = setTimeout(function () {
      saveTimer = null;
      B.api('/api/draft', { id: curId, data: D }).catch(function () {});
    }, DRAFT_DELAY);
  }

  // The last draft as the window closes or reloads, in a request that
  // outlives the page (a plain one when the draft is too large for that).
  // A reload may ask for the window state before that request has been
  // written, so the same draft also stays with the window for its next page.
  function draftNow() {
    if (!loaded) return;
    clearTimeout(saveTimer);
    saveTimer = null;
    var body = JSON.stringify({ id: curId, data: D });
    try {
      sessionStorage.setItem(RELOAD_KEY, body);
    } catch (e) { /* storage full or refused: the request alone must do */ }
    B.api('/api/draft', { id: curId, data: D }, { keepalive: true }).catch(function () {});
  }

  // The draft this window kept as its previous page went, taken once.
  function reloadDraft() {
    try {
      var kept = sessionStorage.getItem(RELOAD_KEY);
      sessionStorage.removeItem(RELOAD_KEY);
      return kept ? JSON.parse(kept) : null;
    } catch (e) {
      return null;
    }
  }

  /* ---- Writing back ---- */

  function onRadio(e) {
    var t = e.target;
    if (t.type !== 'radio' || (t.name !== 'theme' && t.name !== 'mode' && t.name !== 'order')) return;
    D[t.name] = t.value;
    update(false);
  }

  function onText(key, target) {
    return function (e) {
      target()[key] = e.target.value;
      update(false);
    };
  }

  // The code changes only the letter badges: they are set in place, so the cards (and
  // the caret) stay as they are.
  function onCode(e) {
    D.code = e.target.value.replace(/\s/g, '');
    drawLetters();
    drawPreview(Core.problems(D));
    planDraft();
  }

  function drawLetters() {
    var k = 0;
    D.stations.forEach(function (s, i) {
      var letter = s.place.trim() || s.clue.trim() ? Core.letter(D, k++) : '';
      var head = document.querySelector('#st' + i + ' .stHead');
      if (!head) return;
      var badge = head.querySelector('.let');
      if (!letter) {
        if (badge) badge.remove();
        return;
      }
      if (!badge) {
        badge = document.createElement('span');
        badge.className = 'let';
        badge.title = 'האות של התחנה הזאת בקוד הסודי';
        head.querySelector('h3').after(badge);
      }
      if (badge.textContent !== letter) badge.textContent = letter;
    });
  }

  // Typing in a station: only its own mark changes, in place.
  function onStation(e) {
    var t = e.target;
    var f = t.getAttribute('data-f');
    var k = t.getAttribute('data-choice');
    var i = Number(t.getAttribute('data-i'));
    if ((!f && k === null) || !D.stations[i]) return;
    if (f) D.stations[i][f] = t.value;
    else D.stations[i].choices[Number(k)] = t.value;
    var probs = Core.problems(D);
    markCard(i, probs.marks[i] || '');
    drawPreview(probs);
    planDraft();
  }

  // Answers to choose on or off: on, the station gets its rows (the first
  // holds the typed answer's first alternative, so nothing typed is lost);
  // off, the typed answer is asked for again. Only that card's answer part
  // is redrawn, and the focus stays on the switch.
  function onChoiceMode(e) {
    var t = e.target;
    if (!t.hasAttribute('data-cmode')) return;
    var i = Number(t.getAttribute('data-cmode'));
    var s = D.stations[i];
    if (!s) return;
    if (t.checked) {
      s.choices = [];
      for (var k = 0; k < Core.CHOICES.max; k++) s.choices.push('');
      s.choices[0] = C.str(s.answer.split('/')[0].trim(), Core.MAXLEN.choice);
    } else {
      s.choices = [];
    }
    $('st' + i).querySelector('.ans').innerHTML = View.answerPart(s, i);
    var probs = Core.problems(D);
    markCard(i, probs.marks[i] || '');
    drawPreview(probs);
    planDraft();
  }

  // A cost in whole minutes, kept within its limits; an empty or unreadable
  // field keeps the cost it had, and leaving the field shows the stored one.
  function onCost(e) {
    var key = e.target.id;
    var c = Core.COSTS[key];
    D[key] = C.int(e.target.value, c.lo, c.hi, D[key]);
    if (e.type === 'change') e.target.value = D[key];
    update(false);
  }

  function markCard(i, mark) {
    var card = $('st' + i);
    if (!card) return;
    card.classList.toggle('bad', !!mark);
    var line = card.querySelector('.why');
    if (!mark) {
      if (line) line.remove();
      return;
    }
    if (!line) {
      line = document.createElement('p');
      line.className = 'why';
      card.appendChild(line);
    }
    line.textContent = View.why(mark);
  }

  function onStationClick(e) {
    var b = e.target.closest('button');
    if (!b || b.disabled) return;
    if (b.hasAttribute('data-mv')) move(Number(b.getAttribute('data-i')), Number(b.getAttribute('data-mv')));
    else if (b.hasAttribute('data-del')) removeStation(Number(b.getAttribute('data-del')));
  }

  function move(i, by) {
    var j = i + by;
    if (!D.stations[i] || !D.stations[j]) return;
    var s = D.stations[i];
    D.stations[i] = D.stations[j];
    D.stations[j] = s;
    update(true);
    $('p' + j).focus();
  }

  // Deleting can be undone from the message, for the last deletion only and
  // only in the same hunt; a hunt already back at the station limit is not
  // pushed past it.
  function removeStation(k) {
    var d = D;
    var gone = d.stations.splice(k, 1)[0];
    if (!gone) return;
    update(true);
    // The focus stays with the cards: the delete button now at the same place, else the
    // one before it, else the add button.
    var next = $('sts').querySelector('[data-del="' + Math.min(k, d.stations.length - 1) + '"]');
    (next || $('addSt')).focus();
    B.toast('התחנה נמחקה.', [{
      label: '↩ להחזיר',
      run: function () {
        if (D !== d) return;
        if (d.stations.length >= Core.LIMITS.stations) {
          B.toast('אי אפשר להחזיר את התחנה: כבר יש ' + Core.LIMITS.stations + ' תחנות.', null, true);
          return;
        }
        var at = Math.min(k, d.stations.length);
        d.stations.splice(at, 0, gone);
        update(true);
        $('p' + at).focus();
      }
    }]);
  }

  function addStation() {
    if (D.stations.length >= Core.LIMITS.stations) return;
    D.stations.push(Core.blankStation());
    update(true);
    var i = D.stations.length - 1;
    $('p' + i).focus({ preventScroll: true });
    $('st' + i).scrollIntoView({ behavior: 'smooth', block: 'center' });
  }

  /* ---- Teams ---- */

  // A renamed team's other labels follow its name; the rows are not rebuilt,
  // so the caret stays.
  function onTeamInput(e) {
    var t = e.target;
    var i;
    if (t.hasAttribute('data-tname')) {
      i = Number(t.getAttribute('data-tname'));
      if (!D.teams[i]) return;
      D.teams[i].name = t.value;
      var row = t.parentNode;
      row.querySelector('[data-tcolor]').setAttribute('aria-label', 'הצבע של ' + t.value);
      row.querySelector('[data-tdel]').setAttribute('aria-label', 'מחיקת ' + t.value);
    } else if (t.hasAttribute('data-tcolor')) {
      i = Number(t.getAttribute('data-tcolor'));
      if (!D.teams[i]) return;
      D.teams[i].color = t.value;
      var mark = t.parentNode.querySelector('.tmark g:last-child');
      if (mark) mark.setAttribute('fill', D.teams[i].color);
    } else {
      return;
    }
    update(false);
  }

  // The focus moves to the next row's delete button (or the last row's), or to the name of
  // the one team left, whose delete button is then disabled.
  function onTeamClick(e) {
    var b = e.target.closest('[data-tdel]');
    if (!b || b.disabled || D.teams.length <= 1) return;
    var i = Number(b.getAttribute('data-tdel'));
    D.teams.splice(i, 1);
    drawTeams();
    update(false);
    var at = Math.min(i, D.teams.length - 1);
    var next = $('teams').querySelector('[data-tdel="' + at + '"]');
    (next && !next.disabled ? next : $('teams').querySelector('[data-tname="' + at + '"]')).focus();
  }

  function addTeam() {
    var n = D.teams.length;
    if (n >= Core.LIMITS.teams) return;
    var taken = D.teams.map(function (t) { return t.color.toLowerCase(); });
    var color = Core.TEAM_COLORS.filter(function (c) { return taken.indexOf(c) < 0; })[0] || Core.TEAM_COLORS[0];
    D.teams.push({ name: Core.TEAM_NAMES[n % Core.TEAM_NAMES.length], color: color });
    drawTeams();
    update(false);
    // At the limit the button is disabled: the focus goes to the new team's name.
    if ($('addTeam').disabled) $('teams').querySelector('[data-tname="' + n + '"]').focus();
  }

  function onShowTeam(e) {
    var b = e.target.closest('[data-team]');
    if (!b) return;
    showTeam = Number(b.getAttribute('data-team'));
    drawPreview(Core.problems(D));
  }

  /* ---- What the actions read ---- */

  function parts() {
    var boxes = $('parts').querySelectorAll('input[type=checkbox]');
    var ids = [];
    for (var i = 0; i < boxes.length; i++) if (boxes[i].checked) ids.push(boxes[i].value);
    return ids;
  }

  function name() {
    return (D.title || 'dod ev ivadid').trim();
  }

  function clean() {
    var d = Core.normalize(D);
    d.stations = Core.used(d);
    return d;
  }

  /* ---- Start ---- */

  function attach() {
    var treasure = function () { return D.treasure; };
    var hunt = function () { return D; };
    $('title').addEventListener('input', onText('title', hunt));
    $('audience').addEventListener('input', onText('audience', hunt));
    $('tPlace').addEventListener('input', onText('place', treasure));
    $('tClue').addEventListener('input', onText('clue', treasure));
    $('tMsg').addEventListener('input', onText('msg', treasure));
    $('tHint').addEventListener('input', onText('hint', treasure));
    ['hintMin', 'skipMin'].forEach(function (id) {
      $(id).addEventListener('input', onCost);
      $(id).addEventListener('change', onCost);
    });
    $('code').addEventListener('input', onCode);
    document.addEventListener('change', onRadio);
    $('young').addEventListener('change', function (e) {
      D.young = e.target.checked;
      update(false);
    });
    $('sts').addEventListener('input', onStation);
    $('sts').addEventListener('click', onStationClick);
    $('sts').addEventListener('change', onChoiceMode);
    $('addSt').addEventListener('click', addStation);
    $('teams').addEventListener('input', onTeamInput);
    $('teams').addEventListener('click', onTeamClick);
    $('addTeam').addEventListener('click', addTeam);
    $('prevTeams').addEventListener('click', onShowTeam);
    $('parts').addEventListener('change', countParts);
    window.addEventListener('pagehide', draftNow);
  }

  // The fixed fields of the page take their limits from the record's table.
  function limits() {
    Array.prototype.forEach.call(document.querySelectorAll('[data-max]'), function (el) {
      el.maxLength = Core.MAXLEN[el.getAttribute('data-max')];
    });
    ['hintMin', 'skipMin'].forEach(function (id) {
      var c = Core.COSTS[id];
      $(id).min = c.lo;
      $(id).max = c.hi;
      $(id + 'L').textContent = c.lo + ' עד ' + c.hi;
    });
  }

  function build() {
    limits();
    $('parts').insertAdjacentHTML('beforeend', View.partsList());
    countParts();
    $('themes').innerHTML = View.themeTiles();
  }

  attach();
  build();

  return {
    load: load,
    hold: hold,
    swap: swap,
    fill: fill,
    update: update,
    parts: parts,
    name: name,
    clean: clean,
    reloadDraft: reloadDraft,
    hunt: function () { return D; },
    id: function () { return curId; },
    setId: function (id) { curId = id; },
    folder: function () { return folder; },
    setFolder: function (f) { folder = f; }
  };
})(Common, Core, Kit, Base, View, SAMPLE);
