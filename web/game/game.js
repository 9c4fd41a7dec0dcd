/* Game: the page script of the game window and of the phone game file.
 *
 * It unpacks the hunt, dresses the page in the hunt's design, and runs the
 * three screens: the intro (pick a team), a team's screen (clue, code, task,
 * answer, treasure) and the organiser's screen (clock, finish marks, ranking,
 * the hidden table of codes and answers), which a phone file opens only
 * after the organiser's code. Every move of a team is stored at
 * once, so a closed or reloaded page continues where it was; each drawing
 * reads the stored record afresh.
 *
 * Inside the program (plain HTTP on 127.0.0.1) the page keeps the program
 * alive (Alive) and sends the signature click to /gosite;
 * opened as a file on a phone it makes no request at all. State that is not
 * stored lives in this closure: the screen, the current team, the clock timer.
 */
var Game = (function (C, P, Core, Marks, Finish, Progress, Rules, Views, Sound, Confetti, Speech, Modal, Alive) {
  'use strict';

  var d = null;
  var store = null;
  var codes = null;
  var theme = null;
  var screen = 'intro';
  var current = -1;
  var clockTimer = 0;

  // The organiser screen holds every place, code and answer. In the
  // program's own window, on the organiser's computer, it opens at once; in
  // a phone file, which the kit tells every team to open, only after the
  // organiser's four-digit code, and then it stays open until the page is
  // closed. This is a door against a child's curious tap, not a lock against
  // a determined reader: the whole hunt is in the file, packed but not
  // enciphered, and the code is drawn from the hunt's own seed. What it does
  // promise is that nothing of the organiser screen is built into the page,
  // and so into its accessibility tree, before the code is typed.
  var orgOpen = false;
  var WRONG_LIMIT = 5;
  var WAIT_MS = 30000;
  var wrongTries = 0;
  var waitUntil = 0;
  var waitTimer = 0;

  var BROKEN = 'אי אפשר להציג כאן משחק: הקובץ פגום או שאין בו חיפוש. בקשו מהמארגן לשלוח אותו שוב.';

  function $(id) {
    return document.getElementById(id);
  }

  function now() {
    return Date.now();
  }

  /* ---- Start ---- */

  // Data that cannot be unpacked, or a page written without any, shows one
  // short message and nothing else: the header keeps no title, and there is
  // no game to pick a team in.
  function start(data) {
    try {
      if (data === null || typeof data !== 'object' || Array.isArray(data)) throw new Error('no hunt');
      d = Core.unpack(data);
    } catch (e) {
      $('screen').innerHTML = '<p class="broken">' + BROKEN + '</p>';
      document.querySelector('.game-tools').hidden = true;
      return;
    }
    store = Progress.open(d.seed, Core.used(d).length);
    codes = Core.codes(d);
    theme = Core.THEMES[d.theme];
    document.body.classList.toggle('young', d.young);
    Speech.start(d.young);
    var root = document.documentElement.style;
    root.setProperty('--ta', theme.a);
    root.setProperty('--tb', theme.b);
    root.setProperty('--tc', theme.c);
    var title = Views.titleOf(d);
    document.title = title + ' | טוברל';
    $('ttl').innerHTML = Core.art(d.theme, 30) + '<span>' + Core.esc(title) + '</span>';
    bindHeader();
    bindScreen();
    bindDialog();
    orgOpen = insideProgram();
    contactHost();
    showIntro();
  }

  function insideProgram() {
    return location.protocol === 'http:' && location.host.indexOf('127.0.0.1') === 0;
  }

  function contactHost() {
    if (!insideProgram()) return;
    Alive.start();
    var link = document.querySelector('.sig a');
    if (link) {
      link.addEventListener('click', function (ev) {
        ev.preventDefault();
        try {
          fetch('/gosite', { cache: 'no-store' }).catch(function () {});
        } catch (e) {
          // The program is gone; nothing to tell.
        }
      });
    }
  }

  /* ---- Screens ---- */

  function draw(html, focusId) {
    var main = $('screen');
    main.innerHTML = html;
    Speech.drawn(main);
    placeSlots(main.querySelector('.slots'));
    var f = focusId && $(focusId);
    if (f) f.focus();
  }

  // The code's slots stand in the order in which the code reads as text, for
  // Hebrew, Latin, digits and mixed codes alike (the page's direction alone
  // would turn PIZZA into AZZIP): the code is laid out once, unseen, in its
  // own direction, and each slot takes the place of its letter.
  function placeSlots(row) {
    if (!row) return;
    var letters = [];
    for (var n = 0; Core.letter(d, n); n++) letters.push(Core.letter(d, n));
    var probe = document.createElement('span');
    probe.dir = 'auto';
    probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre';
    probe.textContent = letters.join('');
    row.appendChild(probe);
    var range = document.createRange();
    var at = 0;
    var seen = letters.map(function (ch, k) {
      range.setStart(probe.firstChild, at);
      range.setEnd(probe.firstChild, (at += ch.length));
      return { k: k, x: range.getBoundingClientRect().left };
    });
    var rtl = getComputedStyle(probe).direction === 'rtl';
    row.removeChild(probe);
    seen.sort(function (a, b) {
      return rtl ? b.x - a.x : a.x - b.x;
    });
    row.dir = rtl ? 'rtl' : 'ltr';
    seen.forEach(function (s, place) {
      row.children[s.k].style.order = place;
    });
  }

  // The current team's colour on the page and its mark in the header (none
  // for i < 0), so the header tells teams apart without colour too.
  function setTeamColor(color, i) {
    document.documentElement.style.setProperty('--team', color || theme.a);
    var top = document.querySelector('.game-top');
    var mark = top && top.querySelector('.hdr-mark');
    if (!mark && top && color) {
      mark = document.createElement('span');
      mark.className = 'hdr-mark';
      top.insertBefore(mark, top.firstChild);
    }
    if (mark) {
      mark.innerHTML = color ? Marks.teamMark(i, color, 26) : '';
      mark.hidden = !color;
    }
  }

  function stopClock() {
    clearInterval(clockTimer);
    clockTimer = 0;
  }

  function showIntro() {
    screen = 'intro';
    current = -1;
    stopClock();
    setTeamColor(null);
    $('homeBtn').hidden = true;
    draw(Views.intro(d, []));
    // What each team has done on this device is read once the intro stands:
    // the first use of the device's storage is slow on modest phones, and the
    // team buttons work without it.
    setTimeout(markTeams, 0);
  }

  function markTeams() {
    if (screen !== 'intro') return;
    var n = Core.used(d).length;
    Array.prototype.forEach.call($('screen').querySelectorAll('[data-team]'), function (b) {
      var label = Views.teamState(store.teamStatus(Number(b.getAttribute('data-team')), n));
      if (!label || b.querySelector('.team-state')) return;
      var small = document.createElement('small');
      small.className = 'team-state';
      small.textContent = label;
      b.appendChild(small);
    });
  }

  function showTeam(i) {
    screen = 'team';
    current = i;
    stopClock();
    setTeamColor(d.teams[i].color, i);
    $('homeBtn').hidden = false;
    var r = Core.route(d, i);
    var p = store.team(i, r.length);
    if (!p.start) {
      p.start = now();
      store.saveTeam(i, p);
    }
    draw(Views.team(d, i, p, r), p.finished ? null : p.phase === 'task' ? 'ans' : 'code');
  }

  function showOrg() {
    if (!orgOpen) return showGate();
    screen = 'org';
    current = -1;
    stopClock();
    setTeamColor(null);
    $('homeBtn').hidden = false;
    var o = store.org();
    draw(Views.org(d, o, codes, now(), insideProgram() ? Core.orgCode(d) : ''));
    if (o.start) {
      clockTimer = setInterval(function () {
        var clock = $('clock');
        if (clock) clock.textContent = Views.clockText(o, now());
      }, 1000);
    }
  }

  /* ---- The organiser's door ---- */

  // Whole seconds left of the wait after too many wrong codes; 0 when none.
  function waitLeft() {
    return Math.max(0, Math.ceil((waitUntil - now()) / 1000));
  }

  function showGate() {
    screen = 'gate';
    current = -1;
    stopClock();
    setTeamColor(null);
    $('homeBtn').hidden = false;
    var left = waitLeft();
    draw(Views.gate(left), left ? null : 'orgIn');
    if (left) planWaitEnd();
  }

  // Draws the door afresh when the wait is over, if it is still on screen.
  function planWaitEnd() {
    clearTimeout(waitTimer);
    waitTimer = setTimeout(function () {
      waitTimer = 0;
      if (screen === 'gate') showGate();
    }, Math.max(0, waitUntil - now()));
  }

  // The typed organiser's code: the right one opens the organiser screen for
  // as long as the page stays open; the fifth wrong one in a row holds the
  // door shut for a while.
  function enterOrgCode() {
    var field = $('orgIn');
    if (!field || waitLeft()) return;
    if (field.value.replace(/\s/g, '') === Core.orgCode(d)) {
      orgOpen = true;
      wrongTries = 0;
      return showOrg();
    }
    wrongTries += 1;
    if (wrongTries >= WRONG_LIMIT) {
      wrongTries = 0;
      waitUntil = now() + WAIT_MS;
      Sound.play('sNo');
      return showGate();
    }
    Sound.play('sNo');
    field.classList.remove('shake');
    void field.offsetWidth;
    field.classList.add('shake');
    $('orgMsg').textContent = Views.GATE_WRONG;
    field.select();
  }

  /* ---- A team's moves ---- */

  function say(text) {
    var msg = $('msg');
    if (msg) msg.textContent = text;
    Speech.refresh();
  }

  function wrong(field, text) {
    Sound.play('sNo');
    field.classList.remove('shake');
    void field.offsetWidth; // restarts the animation
    field.classList.add('shake');
    say(text);
    field.select();
  }

  function checkCode() {
    var field = $('code');
    if (!field || current < 0) return;
    var i = current;
    var r = Core.route(d, i);
    var p = store.team(i, r.length);
    var v = Rules.verdict(field.value, r, p.step, codes);
    if (v !== 'ok') return wrong(field, Rules.WRONG[v]);
    if (p.step >= r.length) {
      p.finished = now();
      store.saveTeam(i, p);
      Sound.play('sWin');
      Confetti.burst($('confetti'), 'big', theme.a);
      return showTeam(i);
    }
    var at = r[p.step];
    var letter = Core.letter(d, at);
    if (letter) p.letters[at] = letter;
    p.phase = 'task';
    store.saveTeam(i, p);
    Sound.play('sOk');
    showTeam(i);
  }

  var TRY_AGAIN = 'לא בדיוק. חשבו שוב!';

  // A wrong typed answer is counted with the progress: after three, the
  // answer may be shown (at a cost).
  function checkAnswer() {
    var field = $('ans');
    if (!field || current < 0) return;
    var r = Core.route(d, current);
    var p = store.team(current, r.length);
    if (p.phase !== 'task') return;
    if (!Core.answerOK(field.value, Core.used(d)[r[p.step]].answer)) {
      p.wrong += 1;
      store.saveTeam(current, p);
      Sound.play('sNo');
      say(TRY_AGAIN);
      var box = field.closest('.answer-box');
      if (p.wrong >= Views.WRONG_TRIES && box && !box.querySelector('[data-act="reveal"]')) {
        box.insertAdjacentHTML('beforeend', Views.revealButton());
      }
      field.select();
      return;
    }
    rightAnswer();
  }

  function rightAnswer() {
    Sound.play('sOk');
    Confetti.burst($('confetti'), 'small', theme.a);
    nextStep();
  }

  // An answer to choose: the right one (index 0) moves on; a wrong one is
  // disabled, kept with the progress, and the focus goes to a choice left.
  function choose(k) {
    if (current < 0) return;
    var r = Core.route(d, current);
    var p = store.team(current, r.length);
    if (p.phase !== 'task' || !(k >= 0 && k < Core.choicesOf(Core.used(d)[r[p.step]]).length)) return;
    if (k === 0) return rightAnswer();
    if (p.tried.indexOf(k) < 0) p.tried.push(k);
    store.saveTeam(current, p);
    Sound.play('sNo');
    var btn = $('screen').querySelector('[data-choice="' + k + '"]');
    if (btn) btn.disabled = true;
    say(TRY_AGAIN);
    var left = $('screen').querySelector('[data-choice]:not(:disabled)');
    if (left) left.focus();
  }

  function nextStep() {
    if (current < 0) return;
    var r = Core.route(d, current);
    var p = store.team(current, r.length);
    if (p.phase !== 'task') return;
    p.step += 1;
    p.phase = 'clue';
    p.wrong = 0;
    p.tried = [];
    store.saveTeam(current, p);
    showTeam(current);
  }

  /* ---- Help for a stuck team ---- */

  var HELP = {
    hint: { key: 'h', title: 'לקבל רמז?', text: 'רמז קל יותר לאותו מקום.' },
    place: { key: 'p', title: 'לגלות את המקום?', text: 'נגלה לכם לאן הרמז מוביל.' },
    reveal: { key: 'a', title: 'לגלות את התשובה?', text: 'נציג לכם את התשובה, ותוכלו להמשיך.' }
  };

  function costText(min) {
    return min ? 'זה מוסיף ' + P.count(min, 'דקה אחת', 'דקות') + ' לזמן שלכם.' : 'זה לא מוסיף זמן.';
  }

  // Asks first, saying the cost; on yes the help is kept with the team's
  // progress with the minutes it cost, and shown. Help already taken is
  // shown again and charged nothing more.
  function askHelp(kind) {
    if (current < 0) return;
    var i = current;
    var r = Core.route(d, i);
    var p = store.team(i, r.length);
    if (p.finished) return;
    var atTask = kind === 'reveal';
    if (atTask !== (p.phase === 'task')) return;
    var at = p.step >= r.length ? 't' : r[p.step];
    var key = HELP[kind].key + at;
    var min = Core.helpMinutes(d, kind === 'hint' ? 'hint' : 'skip');
    Modal.ask(HELP[kind].title, HELP[kind].text + ' ' + costText(min), function () {
      var now = store.team(i, r.length);
      if (!Object.prototype.hasOwnProperty.call(now.help, key)) now.help[key] = min;
      store.saveTeam(i, now);
      if (current === i) showTeam(i);
    });
  }

  /* ---- The organiser's moves ---- */

  function startClock() {
    var go = function () {
      store.saveOrg({ start: now(), fin: {} });
      showOrg();
    };
    if (!store.org().start) return go();
    Modal.ask('להתחיל מחדש?', 'השעון והזמנים של הקבוצות יתאפסו.', go);
  }

  function mark(i, finished) {
    var o = store.org();
    if (finished) {
      if (!o.start) return;
      o.fin[i] = now();
    } else {
      delete o.fin[i];
    }
    delete o.codes[i];
    store.saveOrg(o);
    if (finished) {
      Sound.play('sWin');
      Confetti.burst($('confetti'), 'big', theme.a);
    }
    showOrg();
  }

  // Hands the team's finish code to the phone's own sharing (a message to
  // the organiser), or copies it; where neither is offered, the code is
  // selected for the person to copy.
  function shareFinishCode() {
    var el = $('finishCode');
    if (!el || current < 0) return;
    var text = 'קוד הסיום של ' + d.teams[current].name + ': ' + el.textContent;
    var tell = function (s) {
      var m = $('shareMsg');
      if (m) m.textContent = s;
    };
    var select = function () {
      try {
        window.getSelection().selectAllChildren(el);
      } catch (e) {
        // Nothing to select with.
      }
      tell('סמנו את הקוד והעתיקו אותו להודעה למארגן.');
    };
    var copy = function () {
      if (!navigator.clipboard || !navigator.clipboard.writeText) return select();
      navigator.clipboard.writeText(text).then(function () {
        tell('הקוד הועתק. הדביקו אותו בהודעה למארגן.');
      }, select);
    };
    try {
      if (navigator.share) {
        navigator.share({ text: text }).catch(function (e) {
          if (!e || e.name !== 'AbortError') copy();
        });
      } else {
        copy();
      }
    } catch (e) {
      select();
    }
  }

  var FINISH_ERRORS = {
    length: 'קוד סיום הוא 8 ספרות. בדקו שהקלדתם את כולו.',
    invalid: 'הקוד הזה לא נכון: אולי ספרה אחת שגויה, שתי ספרות התחלפו, או שהוא ממשחק אחר. בדקו אותו שוב עם הקבוצה.'
  };

  function refuseCode(field, text) {
    Sound.play('sNo');
    field.classList.remove('shake');
    void field.offsetWidth;
    field.classList.add('shake');
    var msg = $('finMsg');
    msg.classList.remove('ok');
    msg.textContent = text;
    field.select();
  }

  // A team's finish code typed on the organiser screen. A valid one records
  // that team's finish with the time it carries, as a finish mark does (it
  // can be undone the same way); the mark's own moment is the clock's start
  // plus that time, or now while the clock is stopped. A time longer than the
  // running clock allows is refused; a time too short to be played, and a
  // code that would replace the team's finish, are asked about first. A bad
  // code records nothing.
  // The most minutes help could add to a team's time: every hint and place
  // shown, and every typed answer shown, the treasure's included.
  function mostHelp() {
    var u = Core.used(d);
    var hints = u.filter(function (s) {
      return s.hint.trim() !== '';
    }).length + (d.treasure.hint.trim() !== '' ? 1 : 0);
    var answers = u.filter(function (s) {
      return !Core.choicesOf(s).length && !Core.hasChoices(s) && s.task.trim() !== '' && Core.hasAnswer(s.answer);
    }).length;
    return hints * Core.helpMinutes(d, 'hint') + (u.length + 1 + answers) * Core.helpMinutes(d, 'skip');
  }

  function enterFinishCode() {
    var field = $('finishIn');
    if (!field) return;
    var got = Finish.readFinish(d, field.value);
    if (got.error) return refuseCode(field, FINISH_ERRORS[got.error]);
    var stations = Core.route(d, got.team).length;
    var check = Rules.codeCheck(store.org(), got, stations, now(), mostHelp() * 60);
    if (check.over) {
      return refuseCode(field, 'לפי הקוד, הקבוצה שיחקה במשך ' + Rules.fmt(got.secs) + ', אבל מאז שהשעון כאן התחיל עברו רק ' +
        Rules.fmt(check.elapsed) + '. הקוד לא נרשם. בדקו אותו שוב עם הקבוצה.');
    }
    var name = d.teams[got.team].name;
    var questions = {
      fast: ['לרשום זמן קצר כל כך?', 'לפי הקוד של ' + name + ', הקבוצה עברה ' + Core.count(stations, 'תחנה אחת', 'תחנות') +
        ' ב-' + Rules.fmt(got.secs) + ' בלבד, פחות מ-10 שניות לתחנה. ייתכן שהשעון בטלפון שלה הוזז.'],
      replace: ['להחליף את הזמן של ' + name + '?', 'כבר רשום לקבוצה הזאת זמן של ' + Rules.fmt(check.before) +
        '. הקוד החדש ירשום במקומו ' + Rules.fmt(got.secs) + '.']
    };
    (function next(k) {
      if (k === check.ask.length) return recordCode(got);
      var q = questions[check.ask[k]];
      Modal.ask(q[0], q[1], function () {
        next(k + 1);
      });
    })(0);
  }

  function recordCode(got) {
    var o = store.org();
    o.fin[got.team] = o.start ? o.start + got.secs * 1000 : now();
    o.codes[got.team] = got.secs;
    store.saveOrg(o);
    Sound.play('sWin');
    Confetti.burst($('confetti'), 'big', theme.a);
    showOrg();
    var done = $('finMsg');
    done.classList.add('ok');
    done.textContent = 'נרשם: ' + d.teams[got.team].name + ' · ' + Rules.fmt(got.secs);
    $('finishIn').focus();
  }

  function resetAll() {
    Modal.ask('לאפס הכול?', 'ההתקדמות של כל הקבוצות במכשיר הזה, השעון והזמנים יימחקו.', function () {
      store.reset(Core.LIMITS.teams);
      showOrg();
    });
  }

  /* ---- Events ---- */

  var ACTIONS = {
    org: showOrg,
    orgcode: enterOrgCode,
    home: showIntro,
    code: checkCode,
    answer: checkAnswer,
    done: nextStep,
    ostart: startClock,
    reset: resetAll,
    finishcode: enterFinishCode,
    sharecode: shareFinishCode,
    hint: function () {
      askHelp('hint');
    },
    place: function () {
      askHelp('place');
    },
    reveal: function () {
      askHelp('reveal');
    },
    pic: showPic
  };

  // The picture under the clue, whole, over everything; a tap on it closes it.
  function showPic() {
    var img = $('screen').querySelector('.clue-pic img');
    if (!img) return;
    $('picBig').src = img.src;
    Modal.open('picDlg');
  }

  function teamIndex(v) {
    var i = Number(v);
    return i >= 0 && i < d.teams.length ? i : -1;
  }

  // One listener for every button of every screen, by its data- attributes.
  function bindScreen() {
    var main = $('screen');
    main.addEventListener('click', function (ev) {
      var b = ev.target.closest('button');
      if (!b || !main.contains(b) || b.disabled) return;
      var ds = b.dataset;
      if (ds.team !== undefined && teamIndex(ds.team) >= 0 && d.mode !== 'paper') return showTeam(teamIndex(ds.team));
      if (ds.fin !== undefined && teamIndex(ds.fin) >= 0) return mark(teamIndex(ds.fin), true);
      if (ds.unfin !== undefined) return mark(ds.unfin, false);
      if (ds.choice !== undefined) return choose(Number(ds.choice));
      if (ACTIONS[ds.act]) ACTIONS[ds.act]();
    });
    main.addEventListener('keydown', function (ev) {
      if (ev.key !== 'Enter' || ev.isComposing) return;
      if (ev.target.id === 'code') checkCode();
      else if (ev.target.id === 'ans') checkAnswer();
      else if (ev.target.id === 'finishIn') enterFinishCode();
      else if (ev.target.id === 'orgIn') enterOrgCode();
      else return;
      ev.preventDefault();
    });
  }

  function bindHeader() {
    $('homeBtn').addEventListener('click', showIntro);
    var sound = $('soundBtn');
    sound.addEventListener('click', function () {
      var on = Sound.toggle();
      sound.textContent = on ? '🔊' : '🔇';
      sound.classList.toggle('off', !on);
      sound.setAttribute('aria-pressed', String(on));
    });
    $('fullBtn').addEventListener('click', toggleFullScreen);
  }

  function toggleFullScreen() {
    try {
      var doc = document;
      var el = doc.documentElement;
      var inFull = doc.fullscreenElement || doc.webkitFullscreenElement;
      var call = inFull ? doc.exitFullscreen || doc.webkitExitFullscreen : el.requestFullscreen || el.webkitRequestFullscreen;
      var p = call && call.call(inFull ? doc : el);
      if (p && p.catch) p.catch(function () {});
    } catch (e) {
      // Refused (a phone that offers no full screen): nothing to do.
    }
  }

  function bindDialog() {
    Modal.install();
  }

  return { start: start };
})(Common, Phrases, Core, Marks, Finish, Progress, Rules, Views, Sound, Confetti, Speech, Modal, Alive);
