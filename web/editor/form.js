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
var Editor = (function (C, Core, B, View, SAMPLE) {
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
    D = Core.normalize(d);
    curId = typeof id === 'string' ? id : '';
    loaded = true;
    fill();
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
    check('theme', D.theme);
    check('mode', D.mode);
    check('order', D.order);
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
    prev.style.setProperty('--ta', T.a);
    prev.style.setProperty('--tb', T.b);
    prev.style.setProperty('--tc', T.c);
    if (showTeam > D.teams.length - 1) showTeam = D.teams.length - 1;
    put('prevTitle', View.mapTitle(D, showTeam));
    put('prevMap', View.map(D, showTeam));
    var focused = document.activeElement;
    var pressed = focused && focused.parentNode === $('prevTeams') ? focused.getAttribute('data-team') : null;
    if (put('prevTeams', View.teamButtons(D, showTeam)) && pressed !== null) {
      var again = $('prevTeams').querySelector('[data-team="' + pressed + '"]');
      if (again) again.focus();
    }
    var st = View.status(D, probs);
    var box = $('status');
    box.className = st.ok ? 'status ok' : 'status';
    put('status', st.html);
    $('modeHint').textContent = View.modeHint(D.mode);
    if (D.mode !== partsMode) {
      partsMode = D.mode;
      partTick('signs', D.mode === 'phone');
      partTick('clues', D.mode === 'paper');
    }
  }

  function partTick(id, on) {
    var box = $('parts').querySelector('input[value="' + id + '"]');
    if (box) box.checked = on;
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

  function onCode(e) {
    D.code = e.target.value.replace(/\s/g, '');
    update(true);
  }

  // Typing in a station: only its own mark changes, in place.
  function onStation(e) {
    var t = e.target;
    var f = t.getAttribute('data-f');
    var i = Number(t.getAttribute('data-i'));
    if (!f || !D.stations[i]) return;
    D.stations[i][f] = t.value;
    var probs = Core.problems(D);
    markCard(i, probs.marks[i] || '');
    drawPreview(probs);
    planDraft();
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
    B.toast('התחנה נמחקה.', [{
      label: 'ביטול',
      run: function () {
        if (D !== d) return;
        if (d.stations.length >= Core.LIMITS.stations) {
          B.toast('אי אפשר להחזיר את התחנה: כבר יש ' + Core.LIMITS.stations + ' תחנות.', null, true);
          return;
        }
        d.stations.splice(Math.min(k, d.stations.length), 0, gone);
        update(true);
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

  function onTeamClick(e) {
    var b = e.target.closest('[data-tdel]');
    if (!b || b.disabled || D.teams.length <= 1) return;
    D.teams.splice(Number(b.getAttribute('data-tdel')), 1);
    drawTeams();
    update(false);
  }

  function addTeam() {
    var n = D.teams.length;
    if (n >= Core.LIMITS.teams) return;
    var taken = D.teams.map(function (t) { return t.color.toLowerCase(); });
    var color = Core.TEAM_COLORS.filter(function (c) { return taken.indexOf(c) < 0; })[0] || Core.TEAM_COLORS[0];
    D.teams.push({ name: Core.TEAM_NAMES[n % Core.TEAM_NAMES.length], color: color });
    drawTeams();
    update(false);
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
    $('code').addEventListener('input', onCode);
    document.addEventListener('change', onRadio);
    $('sts').addEventListener('input', onStation);
    $('sts').addEventListener('click', onStationClick);
    $('addSt').addEventListener('click', addStation);
    $('teams').addEventListener('input', onTeamInput);
    $('teams').addEventListener('click', onTeamClick);
    $('addTeam').addEventListener('click', addTeam);
    $('prevTeams').addEventListener('click', onShowTeam);
    window.addEventListener('pagehide', draftNow);
  }

  function build() {
    $('parts').insertAdjacentHTML('beforeend', View.partsList());
    $('themes').innerHTML = View.themeTiles();
  }

  attach();
  build();

  return {
    load: load,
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
})(Common, Core, Base, View, SAMPLE);
