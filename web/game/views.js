/* Views: the markup of the game's screens, built from the hunt and the stored
 * progress. Every text that comes from the hunt or from storage passes through
 * Core.esc; colours come only from the normalised record, whose team colours
 * are "#" and six hex digits. Buttons name what they do in data- attributes
 * (data-team, data-act, data-fin, data-unfin), which the page script reads
 * once on the screen's container.
 */
var Views = (function (Core, P, Marks, Finish, Rules, Speech) {
  'use strict';

  var esc = Core.esc;
  var FALLBACK_TITLE = 'dod ev ivadid';

  // Texts of a normalised record are always strings.
  function blank(s) {
    return s.trim() === '';
  }

  function titleOf(d) {
    return blank(d.title) ? FALLBACK_TITLE : d.title;
  }

  // Dark or white text, whichever reads better on a team's colour (any
  // colour an organiser picks must stay legible in the sun).
  function inkOn(hex) {
    var lin = [1, 3, 5].map(function (i) {
      var c = parseInt(hex.substr(i, 2), 16) / 255;
      return c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
    });
    var lum = 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2];
    return (lum + 0.05) / 0.05 > 1.05 / (lum + 0.05) ? '#071331' : '#ffffff';
  }

  function teamStyle(t) {
    return ' style="--c:' + t.color + ';--ci:' + inkOn(t.color) + '"';
  }

  function multiline(s) {
    return esc(s).replace(/\r?\n/g, '<br>');
  }

  /* ---- Intro ---- */

  // The small label of a team button for what the team has done on this
  // device: "" (nothing stored), "going" or "done".
  function teamState(status) {
    return status === 'done' ? '✔ סיימו' : status === 'going' ? 'ממשיכים' : '';
  }

  // status[i]: "" (no record on this device), "going" or "done".
  function intro(d, status) {
    var h = '<section class="intro">' + '<div class="intro-art">' + Core.art(d.theme, 130) + '</div>' +
      '<h1 class="hunt-title">' + esc(titleOf(d)) + '</h1>';
    if (!blank(d.audience)) h += '<p class="audience">' + esc(d.audience) + '</p>';
    if (d.mode === 'paper') {
      h += '<p class="note">המשחק הזה הוא עם פתקים. המארגן יכול לנהל כאן את הזמנים.</p>';
    } else {
      h += '<h2 class="ask">איזו קבוצה אתם?</h2><div class="teams">';
      d.teams.forEach(function (t, i) {
        var label = teamState(status[i]);
        h += '<button type="button" class="team-btn" data-team="' + i + '"' + teamStyle(t) + '>' +
          '<span class="team-mark">' + Marks.teamMark(i, t.color, 30) + '</span>' +
          '<span class="team-name">' + esc(t.name) + '</span>' +
          (label ? '<small class="team-state">' + label + '</small>' : '') + '</button>';
      });
      h += '</div>';
    }
    return h + '<button type="button" class="btn org-btn" data-act="org">🗺️ מסך המארגן</button>' +
      '<p class="summary">' + esc(Core.summary(d)) + '</p></section>';
  }

  /* ---- Team screen ---- */

  // One slot per letter of the code, in code order; the page puts them in the
  // order in which the code reads (placeSlots in the page script).
  function slots(d, letters) {
    var h = '<div class="slots" role="group" aria-label="הקוד הסודי">';
    for (var k = 0; Core.letter(d, k); k++) {
      var got = Object.prototype.hasOwnProperty.call(letters, k) && letters[k] !== '';
      h += got ? '<span class="slot slot--full">' + esc(letters[k]) + '</span>' : '<span class="slot"></span>';
    }
    return h + '</div>';
  }

  // Done counts the treasure too once it is found.
  function pills(n, step, finished) {
    var h = '<div class="pills" role="progressbar" aria-label="התקדמות" aria-valuemin="0" aria-valuemax="' +
      (n + 1) + '" aria-valuenow="' + (finished ? n + 1 : Math.min(step, n)) + '">';
    for (var k = 0; k <= n; k++) {
      var cls = k < n ? (k < step ? ' pill--done' : k === step ? ' pill--now' : '') : step >= n ? ' pill--now' : '';
      h += '<span class="pill' + cls + (k === n ? ' pill--end' : '') + '"></span>';
    }
    return h + '</div>';
  }

  // The team's finish code, drawn from its stored start and finish: the same
  // digits at every drawing and after every reload.
  function finishCodeBox(d, i, time) {
    var code = Finish.finishCode(d, i, time);
    return '<div class="fcode-box"><p class="lead" id="finishLead">קוד הסיום למארגן:</p>' +
      '<p id="finishCode" class="fcode num" dir="ltr">' + Finish.finishGroups(code) + '</p>' +
      '<p class="hint">הקריאו את הקוד למארגן או שלחו לו אותו. הוא מקליד אותו במסך המארגן, והזמן שלכם נרשם בלוח.</p>' +
      '<button type="button" class="btn" data-act="sharecode">📤 שליחת הקוד</button>' +
      '<p id="shareMsg" class="hint" role="status"></p></div>';
  }

  var CLOCK_BACK = 'השעון של הטלפון הוזז אחורה במהלך המשחק, ולכן אי אפשר לדעת את הזמן שלכם ולתת קוד סיום. ספרו למארגן מתי מצאתם את המטמון.';

  // The team's time counts its help; the line under it says how much.
  function finishedView(d, i, p) {
    var msg = blank(d.treasure.msg) ? 'מצאתם את המטמון!' : d.treasure.msg;
    var time = Rules.teamSecs(p);
    var help = Rules.helpLine(p.help);
    var h = '<div class="finish"><div class="finish-art">' + Core.art(d.theme, 120) + '</div>' +
      '<p class="win">🏆 ' + multiline(msg) + '</p>' + Speech.button(msg, 'להודעה');
    if (d.code) h += '<p class="lead">הקוד הסודי:</p>' + slots(d, p.letters);
    // A finish before the start: the phone's clock was set back during the
    // game, so its time is unknown and no code may claim one.
    if (p.finished < p.start) {
      return h + '<div class="fcode-box"><p id="clockBack" class="hint">' + CLOCK_BACK + '</p></div></div>';
    }
    return h + '<p class="mytime">הזמן שלכם: <b class="num">' + Rules.fmt(time) + '</b>' +
      (help ? '<span class="help-cost"><span class="sep"> · </span>' + help + '</span>' : '') + '</p>' +
      finishCodeBox(d, i, time) + '</div>';
  }

  function has(o, k) {
    return Object.prototype.hasOwnProperty.call(o, k);
  }

  // The right answer as the organiser wrote it, for a team that asked to see it.
  function shownAnswer(s) {
    return Core.rightAnswer(s).trim();
  }

  // The button that shows the answer after three wrong tries.
  function revealButton() {
    return '<button type="button" class="btn help-btn" data-act="reveal">🔓 לגלות את התשובה</button>';
  }

  var WRONG_TRIES = 3;

  // Answers to choose: large buttons in the hunt's own order; the ones the
  // team already tried stay disabled.
  function choiceButtons(d, p, station, i) {
    var list = Core.choicesOf(station);
    var h = '<div class="choose" role="group" aria-label="התשובות לבחירה">';
    Core.choiceOrder(d, i).forEach(function (k) {
      var off = p.tried.indexOf(k) >= 0;
      h += '<button type="button" class="btn choice-btn" data-choice="' + k + '"' + (off ? ' disabled' : '') + '>' +
        esc(list[k]) + '</button>';
    });
    return h + '</div><p id="msg" class="msg" role="status"></p>';
  }

  // A typed answer: the field, or the answer itself once the team asked for it.
  function answerBox(p, station, i) {
    if (has(p.help, 'a' + i)) {
      return '<div class="card help-card"><p>🔓 התשובה: <b>' + esc(shownAnswer(station)) + '</b></p></div>' +
        '<button type="button" class="btn btn--gold go" data-act="done">לרמז הבא ←</button>';
    }
    return '<div class="answer-box"><label for="ans">התשובה</label><div class="row">' +
      '<input id="ans" type="text" placeholder="התשובה שלכם" autocomplete="off" autocorrect="off" autocapitalize="off" ' +
      'spellcheck="false" enterkeyhint="done">' +
      '<button type="button" class="btn btn--gold" data-act="answer">בדיקה</button></div>' +
      '<p id="msg" class="msg"></p>' + Speech.buttonFor('msg', 'להודעה') +
      (p.wrong >= WRONG_TRIES ? revealButton() : '') + '</div>';
  }

  function taskView(d, p, station, i) {
    var h = '<p class="found">🎉 ' + esc(P.arrived(station.place)) + '</p>';
    var letter = Core.letter(d, i);
    if (letter) {
      h += '<p class="lead">האות שלכם לקוד הסודי:</p><div class="tile">' + esc(letter) + '</div>' + slots(d, p.letters);
    }
    if (blank(station.task)) {
      return h + '<button type="button" class="btn btn--gold go" data-act="done">לרמז הבא ←</button>';
    }
    h += '<div class="card task-card"><p>' + multiline(station.task) + '</p>' + Speech.button(station.task, 'למשימה') + '</div>';
    if (Core.choicesOf(station).length) return h + choiceButtons(d, p, station, i);
    if (Core.hasChoices(station) || !Core.hasAnswer(station.answer)) {
      return h + '<button type="button" class="btn btn--gold go" data-act="done">✔ עשינו את המשימה</button>';
    }
    return h + answerBox(p, station, i);
  }

  // Help with a clue: the easier hint and the place itself, each behind a
  // button (under the code box) until the team asks for it; once taken it
  // stays on show under the clue. Gives { shown, buttons }.
  function helpPart(d, p, r) {
    var last = p.step >= r.length;
    var at = last ? 't' : r[p.step];
    var s = last ? d.treasure : Core.used(d)[at];
    var h = '';
    if (has(p.help, 'h' + at)) {
      h += '<div class="card help-card"><p>💡 ' + multiline(s.hint) + '</p></div>';
    }
    if (has(p.help, 'p' + at)) {
      h += '<div class="card help-card"><p>📍 ' + (last ? 'מקום המטמון: ' : 'מקום השלט: ') + '<b>' + esc(P.place(s.place)) + '</b></p></div>';
    }
    var btns = '';
    if (!blank(s.hint) && !has(p.help, 'h' + at)) {
      btns += '<button type="button" class="btn help-btn" data-act="hint">💡 רמז</button>';
    }
    if (!has(p.help, 'p' + at)) {
      btns += '<button type="button" class="btn help-btn" data-act="place">🧭 לא מוצאים? לגלות את המקום</button>';
    }
    return { shown: h, buttons: btns ? '<div class="help-row">' + btns + '</div>' : '' };
  }

  // The source of a picture of the record. Kept apart from the tag, so the page's text holds
  // no tag that would load anything from outside it: the phone file's own check.
  function srcOf(pic) {
    return ' src="' + esc(pic) + '"';
  }

  // The picture of the place a clue leads to, under the clue; a tap shows it whole. The
  // picture is the record's, checked by normalize (a JPEG or PNG data address).
  function cluePic(pic) {
    if (!pic) return '';
    return '<button type="button" class="clue-pic" data-act="pic" aria-label="הגדלת התמונה של המקום">' +
      '<img alt=""' + srcOf(pic) + '></button>';
  }

  function clueView(d, p, r) {
    var n = r.length;
    var last = p.step >= n;
    var lead = p.step === 0 && !last ? 'הרמז הראשון:' : last ? 'הרמז האחרון: למטמון!' : 'הרמז הבא:';
    var to = last ? d.treasure : Core.used(d)[r[p.step]];
    var help = helpPart(d, p, r);
    var h = '<p class="lead">' + lead + '</p>' +
      '<div class="card clue-card' + (last ? ' clue-card--end' : '') + '">' +
      '<span class="sign" aria-hidden="true">' + (last ? '🏆' : '🧭') + '</span><p>' + multiline(to.clue) + '</p>' +
      Speech.button(to.clue, 'לרמז') + cluePic(to.pic) + '</div>' +
      help.shown +
      '<div class="code-box"><label for="code">מצאתם? הקלידו את הקוד שעל השלט</label><div class="row">' +
      '<input id="code" type="text" maxlength="3" inputmode="numeric" pattern="[0-9]*" autocomplete="off" autocorrect="off" ' +
      'autocapitalize="off" spellcheck="false" enterkeyhint="go" dir="ltr">' +
      '<button type="button" class="btn btn--gold" data-act="code">בדיקה</button></div>' +
      '<p id="msg" class="msg"></p>' + Speech.buttonFor('msg', 'להודעה') + '</div>' + help.buttons;
    if (d.code && p.step > 0) h += '<p class="lead">הקוד הסודי:</p>' + slots(d, p.letters);
    return h;
  }

  // The team's screen at its stored progress p, on route r.
  function team(d, i, p, r) {
    var h = '<section class="team"><h1 class="team-title">' + Marks.teamMark(i, d.teams[i].color, 28) +
      '<span>' + esc(d.teams[i].name) + '</span></h1>' + pills(r.length, p.step, !!p.finished);
    if (p.finished) h += finishedView(d, i, p);
    else if (p.phase === 'task') h += taskView(d, p, Core.used(d)[r[p.step]], r[p.step]);
    else h += clueView(d, p, r);
    return h + '</section>';
  }

  /* ---- Organiser screen ---- */

  function board(d, o) {
    var h = '<ul class="board">';
    var times = Rules.finishTimes(o);
    d.teams.forEach(function (t, i) {
      var fin = Object.prototype.hasOwnProperty.call(o.fin, i);
      var byCode = fin && Object.prototype.hasOwnProperty.call(o.codes, i);
      h += '<li class="board-row"' + teamStyle(t) + '>' + Marks.teamMark(i, t.color, 24) +
        '<span class="board-name">' + esc(t.name) + '</span>';
      if (fin) {
        h += '<span class="board-time">🏆 <b class="num">' + Rules.fmt(times[i]) + '</b>' +
          (byCode ? ' <small class="by-code">📱 מקוד סיום</small>' : '') + '</span>' +
          '<button type="button" class="btn small-btn" data-unfin="' + i + '">ביטול</button>';
      } else {
        h += '<button type="button" class="btn small-btn" data-fin="' + i + '"' + (o.start ? '' : ' disabled') +
          '>מצאו את המטמון!</button>';
      }
      h += '</li>';
    });
    return h + '</ul>';
  }

  function rankLine(d, o) {
    var order = Rules.ranking(Rules.finishTimes(o), d.teams.length);
    if (!order.length) return '';
    return '<p class="rank">🥇 ' + order.map(function (t, k) {
      return k + 1 + '. ' + esc(d.teams[t].name);
    }).join(' · ') + '</p>';
  }

  function secrets(d, codes) {
    var phone = d.mode !== 'paper';
    var withCode = d.code !== '';
    var row = function (cells) {
      return '<tr>' + cells.filter(function (c) {
        return c !== null;
      }).map(function (c, k) {
        return k ? '<td>' + c + '</td>' : '<th scope="row">' + c + '</th>';
      }).join('') + '</tr>';
    };
    var h = '<details class="secret"><summary>🔒 לעיני המארגן בלבד: מקומות, קודים ותשובות</summary>' +
      '<div class="table-wrap"><table><thead><tr><th scope="col">#</th><th scope="col">מקום</th>' +
      (phone ? '<th scope="col">קוד</th>' : '') + '<th scope="col">תשובה</th>' +
      (withCode ? '<th scope="col">אות</th>' : '') + '</tr></thead><tbody>';
    Core.used(d).forEach(function (s, i) {
      h += row([String(i + 1), esc(P.place(s.place)), phone ? '<b>' + codes.stations[i] + '</b>' : null,
        Core.rightAnswer(s) ? esc(Core.rightAnswer(s)) : '—', withCode ? esc(Core.letter(d, i)) : null]);
    });
    h += row(['🏆', esc(P.place(d.treasure.place)), phone ? '<b>' + codes.treasure + '</b>' : null,
      withCode ? 'הקוד: <bdi>' + esc(d.code) + '</bdi>' : '', withCode ? '' : null]);
    return h + '</tbody></table></div></details>';
  }

  // Where the organiser types a team's finish code (phone mode).
  function finishEntry() {
    return '<div class="fin-entry"><label for="finishIn">קוד סיום של קבוצה</label><div class="row">' +
      '<input id="finishIn" type="text" inputmode="numeric" maxlength="16" autocomplete="off" enterkeyhint="done" dir="ltr"' +
      ' aria-describedby="finishHint finMsg">' +
      '<button type="button" class="btn btn--gold" data-act="finishcode">רישום הזמן</button></div>' +
      '<p id="finishHint" class="hint">8 הספרות שהטלפון של הקבוצה מראה כשהיא מוצאת את המטמון.</p>' +
      '<p id="finMsg" class="msg" role="status"></p></div>';
  }

  /* ---- The organiser's door ---- */

  // What stands before the organiser screen in a phone file: one field for
  // the organiser's code. It holds nothing of the hunt but the question.
  // wait: whole seconds left of a wait after too many wrong tries (0: none).
  function gate(wait) {
    var locked = wait > 0;
    return '<section class="org gate"><h1 class="org-title">🔒 מסך המארגן</h1>' +
      '<p class="note">במסך הזה מופיעים כל המקומות, הקודים והתשובות, ולכן הוא נפתח רק בקוד המארגן. ' +
      'הקוד מודפס במדריך למארגן.</p>' +
      '<div class="fin-entry"><label for="orgIn">קוד המארגן</label><div class="row">' +
      '<input id="orgIn" type="text" inputmode="numeric" maxlength="8" autocomplete="off" autocorrect="off" ' +
      'autocapitalize="off" spellcheck="false" enterkeyhint="go" dir="ltr" aria-describedby="orgMsg"' +
      (locked ? ' disabled' : '') + '>' +
      '<button type="button" class="btn btn--gold" data-act="orgcode"' + (locked ? ' disabled' : '') + '>פתיחה</button></div>' +
      '<p id="orgMsg" class="msg" role="status">' + (locked ? waitText(wait) : '') + '</p></div>' +
      '<button type="button" class="btn" data-act="home">חזרה למשחק</button></section>';
  }

  var GATE_WRONG = 'הקוד לא נכון. קוד המארגן בן 4 ספרות, והוא מודפס במדריך למארגן.';

  function waitText(secs) {
    return 'הקלדתם קוד לא נכון 5 פעמים ברצף. אפשר לנסות שוב בעוד ' +
      (secs === 1 ? 'שנייה אחת' : secs + ' שניות') + '.';
  }

  // The organiser's screen with the clock at `now`. orgCode, when given,
  // is shown for the phone file (the program's own window).
  function org(d, o, codes, now, orgCode) {
    return '<section class="org"><h1 class="org-title">🗺️ מסך המארגן</h1>' +
      (orgCode ? '<p class="note">קוד המארגן לקובץ הטלפון: <b dir="ltr">' + esc(orgCode) + '</b></p>' : '') +
      '<div id="clock" class="clock num" role="timer">' + clockText(o, now) + '</div>' +
      '<button type="button" class="btn btn--gold" data-act="ostart">' +
      (o.start ? '↺ התחלה מחדש של השעון' : '▶ יוצאים לדרך!') + '</button>' +
      board(d, o) + rankLine(d, o) + (d.mode === 'paper' ? '' : finishEntry()) + secrets(d, codes) +
      '<button type="button" class="btn btn--bad reset-btn" data-act="reset">🧹 איפוס המשחק במכשיר הזה</button></section>';
  }

  function clockText(o, now) {
    return o.start ? Rules.fmt(Rules.secs(o.start, now)) : '0:00';
  }

  return {
    titleOf: titleOf,
    inkOn: inkOn,
    teamState: teamState,
    intro: intro,
    team: team,
    gate: gate,
    GATE_WRONG: GATE_WRONG,
    waitText: waitText,
    org: org,
    clockText: clockText,
    revealButton: revealButton,
    WRONG_TRIES: WRONG_TRIES
  };
})(Core, Phrases, Marks, Finish, Rules, Speech);
