/* The print kit's markup: the five kit parts in their printed order, the credit line at
 * the foot of every kit page and of the Word kit, and kitParts, which builds the kit's
 * HTML body (the guide, station signs, clue and help cards, team sheets, the treasure page
 * and certificates) from a hunt record, with the style sheet KitStyle writes for it.
 *
 * The kit is paper that an organiser cuts, hides and hands out: A4 pages, signs two to a
 * page, cards eight to a page, certificates one to a page. Every text prints whole at
 * every length the editor accepts: a card or sign whose text would not fit its box gets
 * smaller type, never below 8 pt, and where even that cannot hold it the box grows and
 * its page holds fewer of them. Which size a box needs, KitFit estimates. Every text taken
 * from the record passes through Common.esc; codes (digits) and team colours (checked by
 * normalize) go in as they are.
 */
var Kit = (function (C, Core, P, Marks, F, S) {
  'use strict';

  // The one place that names the maker's site host on the page side.
  var SITE_HOST = '__SITEHOST__';

  var APP_TITLE = 'dod ev ivadid';

  var PARTS = [
    { id: 'guide', name: 'מדריך למארגן', hint: 'מסלולים, איפה להחביא, תשובות' },
    { id: 'signs', name: 'שלטי תחנה', hint: 'להחביא בכל מקום' },
    { id: 'clues', name: 'כרטיסי רמזים', hint: 'לכל קבוצה בצבע שלה' },
    { id: 'help', name: 'כרטיסי עזרה', hint: 'לקבוצה שנתקעה' },
    { id: 'sheets', name: 'דף קבוצה', hint: 'לאסוף את אותיות הקוד' },
    { id: 'treasure', name: 'שלט המטמון ותעודות', hint: 'לסוף' }
  ];

  // The guide's line on finish codes (phone mode), shared with the Word kit's guide.
  var FINISH_LINE = 'קבוצה שמוצאת את המטמון מקבלת בטלפון קוד סיום של 8 ספרות. מקלידים אותו במסך המארגן של המשחק, ' +
    'בחלון התוכנה או בקובץ הטלפון, והזמן של הקבוצה נרשם בלוח, גם בלי אינטרנט.';

  // The guide's line on the organiser's code (phone mode), before and after
  // the code itself; shared with the Word kit's guide.
  var ORG_LINE = ['קוד המארגן: ', '. בקובץ הטלפון, מסך המארגן (ובו כל המקומות, הקודים והתשובות) נפתח רק אחרי שמקלידים ' +
    'את הקוד הזה. שמרו אותו אצלכם ואל תגלו אותו לקבוצות.'];

  var CREDIT = 'נבנה בתוכנה dod ev ivadid · טוברל · ' + SITE_HOST;

  /* ---- Help and answers to choose on paper (the Word kit prints the same) ---- */

  var CHOICE_LETTERS = ['א', 'ב', 'ג', 'ד'];

  // Used station i's answers to choose as printed, in the order the phone
  // shows them, each after a circle to mark and its letter; none when the
  // station offers none that can be played.
  function choiceLines(d, i) {
    var list = Core.choicesOf(Core.used(d)[i]);
    return Core.choiceOrder(d, i).map(function (k, at) {
      return '○ ' + CHOICE_LETTERS[at] + '. ' + list[k];
    });
  }

  // A station's task as a card or a sign prints it: the task, then its
  // answers to choose one to a line. label goes before a task ("משימה: ").
  function taskWithChoices(d, i, task, label) {
    var lines = i === null ? [] : choiceLines(d, i);
    var head = task ? label + task : lines.length ? 'בחרו את התשובה הנכונה:' : '';
    return lines.length ? head + '\n' + lines.join('\n') : head;
  }

  // The right answer as the guide shows it: the right choice with its
  // printed letter, or the typed answer; empty when there is none.
  function rightAnswerLabel(d, i) {
    var s = Core.used(d)[i];
    var at = Core.choiceOrder(d, i).indexOf(0);
    if (at >= 0) return CHOICE_LETTERS[at] + '. ' + Core.choicesOf(s)[0];
    return Core.rightAnswer(s);
  }

  // The added minutes of a piece of help, in brackets.
  function costNote(min) {
    return min ? '(עוד ' + P.count(min, 'דקה אחת', 'דקות') + ')' : '(בלי תוספת זמן)';
  }

  // The guide's line on help for a stuck team, in the game's mode.
  function helpGuideLine(d) {
    var hint = costNote(Core.helpMinutes(d, 'hint'));
    var skip = costNote(Core.helpMinutes(d, 'skip'));
    if (d.mode === 'phone') {
      return 'קבוצה שנתקעה יכולה לקבל בטלפון רמז קל יותר ' + hint + ', לגלות את המקום ' + skip +
        ', ואחרי שלוש תשובות שגויות גם את התשובה ' + skip + '. התוספת נכללת בזמן שלה ובקוד הסיום.';
    }
    return 'קבוצה שנתקעה יכולה לבקש מכם את כרטיס העזרה של המקום שהיא מחפשת: קודם מקריאים לה את הרמז הקל יותר ' +
      hint + ', ואם ממש תקועים, גם את המקום ' + skip + '. רשמו את התוספת, והוסיפו אותה לזמן של הקבוצה בסוף.';
  }

  // The help cards' texts, one per used station and one for the treasure:
  // the easier hint (when there is one) and the place it leads to.
  function helpCards(d) {
    var cards = Core.used(d).map(function (s, i) {
      return { no: 'תחנה ' + (i + 1), hint: s.hint, place: s.place };
    });
    cards.push({ no: '🏆 המטמון', hint: d.treasure.hint, place: d.treasure.place });
    return cards.map(function (c) {
      var hint = c.hint.trim() !== '';
      return {
        top: '💡 כרטיס עזרה',
        no: c.no,
        head: hint ? 'רמז קל יותר:' : 'אם ממש תקועים:',
        hint: hint ? c.hint : '',
        place: (hint ? 'אם ממש תקועים, המקום הוא: ' : 'המקום הוא: ') + (c.place || DASH),
        hide: 'למארגן: לתת לקבוצה שמחפשת את ' + (c.no === '🏆 המטמון' ? 'המטמון' : c.no) + ' ומבקשת עזרה'
      };
    });
  }

  var DASH = '—';

  /* ---- Pieces ---- */

  // Team t's mark in its colour: the shape tells teams apart on a greyscale print.
  function dot(t, color, size) {
    return '<span class="dot">' + Marks.teamMark(t, color, size || 13) + '</span>';
  }

  function codeTag(code) {
    return '<span class="code">' + code + '</span>';
  }

  // A picture of the record (checked by normalize: a JPEG or PNG data address).
  function picture(cls, pic) {
    return '<img class="' + cls + '" src="' + C.esc(pic) + '" alt="תמונה של המקום">';
  }

  function placeCell(place, pic) {
    return bold(place) + (pic ? picture('gpic', pic) : '');
  }

  function bold(text) {
    return '<b>' + C.esc(text) + '</b>';
  }

  // A table row. A cell holding a word too long for any column may break it
  // anywhere; other cells keep their words whole, so their columns are at
  // least as wide as their longest word.
  function row(cells, tag) {
    var t = tag || 'td';
    return '<tr>' + cells.map(function (c) {
      var long = /[^\s<>]{24,}/.test(String(c).replace(/<[^>]*>/g, ' '));
      return '<' + t + (long ? ' class="brk"' : '') + '>' + c + '</' + t + '>';
    }).join('') + '</tr>';
  }

  // The banner at the top of a section: title, subtitle and the design's picture.
  function banner(k, subtitle) {
    return '<div class="head"><div><div class="t">' + C.esc(k.title) + '</div><div class="s">' +
      C.esc(subtitle) + '</div></div>' + C.art(k.d.theme, 58) + '</div>';
  }

  /* ---- The guide ---- */

  function guideSteps(k) {
    var d = k.d;
    var items = k.phone
      ? ['מחביאים בכל מקום את שלט התחנה שלו. על כל שלט יש קוד של 3 ספרות.',
        'כל קבוצה פותחת בטלפון את קובץ המשחק, ובוחרת את הקבוצה שלה. הטלפון מראה את הרמז הראשון.',
        'כשמוצאים שלט, מקלידים את הקוד שלו. הטלפון מראה משימה, ואחריה את הרמז הבא.']
      : ['מחביאים בכל מקום את כרטיסי הרמזים שלו, לפי הטבלה "מה להחביא איפה". לכל קבוצה כרטיסים בצבע שלה.',
        'נותנים לכל קבוצה את הכרטיס הראשון שלה. בכל מקום הקבוצה מוצאת משימה, ואת הרמז למקום הבא.'];
    items = items.map(C.esc);
    if (d.code) {
      items.push('בכל תחנה הקבוצה מקבלת אות. בסוף, מהאותיות מרכיבים את הקוד הסודי: ' + codeTag(C.esc(d.code)) + '.');
    }
    items.push(P.treasureAt(d.treasure.place, k.phone ? k.codes.treasure : '', bold, codeTag));
    if (d.order === 'rotate' && d.teams.length > 1) {
      items.push('כל קבוצה מתחילה בתחנה אחרת, כדי שלא כולן יגיעו יחד לאותו מקום.');
    }
    items.push(C.esc(helpGuideLine(d)));
    if (k.phone) {
      items.push(C.esc(FINISH_LINE));
      items.push(C.esc(ORG_LINE[0]) + codeTag(Core.orgCode(d)) + C.esc(ORG_LINE[1]));
    }
    return '<ol>' + items.map(function (s) {
      return '<li>' + s + '</li>';
    }).join('') + '</ol>';
  }

  // A clue and, on a line of its own, the easier hint when there is one.
  function withHint(s) {
    return s.hint.trim() ? s.clue + '\n💡 ' + s.hint : s.clue;
  }

  function guideStations(k) {
    var d = k.d;
    var hasCode = !!d.code;
    var head = ['#', 'איפה מחביאים'];
    if (k.phone) head.push('קוד');
    head.push('הרמז שמוביל לשם', 'המשימה בתחנה', 'תשובה');
    if (hasCode) head.push('אות');
    function cells(no, place, code, clue, task, answer, letter) {
      var c = [no, place];
      if (k.phone) c.push(code);
      c.push(clue, task, answer);
      if (hasCode) c.push(letter);
      return row(c);
    }
    var rows = k.u.map(function (s, i) {
      var l = Core.letter(d, i);
      return cells(String(i + 1), placeCell(P.place(s.place), s.pic), codeTag(k.codes.stations[i]), C.esc(withHint(s)),
        C.esc(taskWithChoices(d, i, s.task, '') || DASH), C.esc(rightAnswerLabel(d, i) || DASH), l ? bold(l) : DASH);
    });
    var t = d.treasure;
    rows.push(cells('🏆', placeCell(P.place(t.place), t.pic), codeTag(k.codes.treasure), C.esc(withHint(t)), C.esc(t.msg), '', ''));
    return '<table class="tb"><thead>' + row(head.map(C.esc), 'th') + '</thead><tbody>' + rows.join('') +
      '</tbody></table>';
  }

  function guideRoutes(k) {
    var d = k.d;
    var rows = d.teams.map(function (team, t) {
      var way = Core.route(d, t).map(function (i) {
        return C.esc(P.place(k.u[i].place));
      });
      way.push('🏆 ' + C.esc(P.place(d.treasure.place)));
      return row(['<span class="nw">' + dot(t, team.color) + bold(team.name) + '</span>', way.join(' ← ')]);
    });
    return '<table class="tb"><tbody>' + rows.join('') + '</tbody></table>';
  }

  // Paper mode: which card of which team lies at each station.
  function guideHiding(k) {
    var d = k.d;
    var cards = d.teams.map(function (team, t) {
      return Core.steps(d, t);
    });
    var rows = k.u.map(function (s, i) {
      var here = d.teams.map(function (team, t) {
        var card = cards[t].filter(function (c) {
          return c.at === i;
        })[0];
        return dot(t, team.color) + C.esc(team.name) + ': כרטיס ' + (card.k + 1);
      });
      return row([bold(P.place(s.place)), here.join(' · ')]);
    });
    return '<table class="tb"><thead>' + row(['המקום', 'הכרטיסים שמחביאים בו'], 'th') + '</thead><tbody>' +
      rows.join('') + '</tbody></table>';
  }

  function guide(k) {
    var html = '<section class="sec">' + banner(k, 'מדריך למארגן · ' + k.sub) +
      '<h2>איך משחקים</h2>' + guideSteps(k) +
      '<h2>התחנות</h2>' + guideStations(k) +
      '<h2>המסלול של כל קבוצה</h2>' + guideRoutes(k);
    if (!k.phone) html += '<h2>מה להחביא איפה</h2>' + guideHiding(k);
    return [html + '</section>'];
  }

  /* ---- Signs ---- */

  function sign(k, s, level) {
    var html = '<div class="sign f' + level + '">' + C.art(k.d.theme, 70) +
      '<div class="no">' + C.esc(s.no) + '</div>' +
      '<h3>' + (s.treasure ? '🏆 מצאתם את המטמון!' : 'מצאתם תחנה!') + '</h3>';
    if (k.phone) html += '<p>הקלידו בטלפון את הקוד:</p><div class="bigc">' + s.code + '</div>';
    if (s.task) html += '<p class="task">' + C.esc(s.task) + '</p>';
    if (s.letter) html += '<p class="let">האות שלכם לקוד הסודי: <span class="tile">' + C.esc(s.letter) + '</span></p>';
    return html + '</div>';
  }

  function signs(k) {
    var d = k.d;
    var list = k.u.map(function (s, i) {
      return { no: 'תחנה ' + (i + 1), place: s.place, code: k.codes.stations[i], task: taskWithChoices(d, i, s.task, ''),
        letter: Core.letter(d, i) };
    });
    list.push({ no: 'המטמון', place: d.treasure.place, code: k.codes.treasure, task: d.treasure.msg, letter: '', treasure: true });
    // Two signs to a page, in order; a sign that needs more has a page of its own.
    var pages = [];
    var half = [];
    list.forEach(function (s) {
      s.no = P.signHide(s.no, s.place);
      var fit = F.fitSign(k, s);
      if (fit.tall) {
        if (half.length) pages.push('<div class="signs">' + half.join('') + '</div>');
        half = [];
        pages.push('<div class="signs tall">' + sign(k, s, fit.level) + '</div>');
        return;
      }
      half.push(sign(k, s, fit.level));
      if (half.length === 2) {
        pages.push('<div class="signs">' + half.join('') + '</div>');
        half = [];
      }
    });
    if (half.length) pages.push('<div class="signs">' + half.join('') + '</div>');
    return pages;
  }

  /* ---- Clue cards ---- */

  // The texts of one card, as printed.
  function cardTexts(d, team, t, c, count, young) {
    return {
      team: team.name,
      t: t,
      color: team.color,
      count: 'כרטיס ' + (c.k + 1) + ' מתוך ' + count,
      countMm: 0,
      head: c.k === 0 ? P.FIRST_CARD : P.arrived(c.atPlace),
      task: taskWithChoices(d, c.at, c.task, 'משימה: '),
      letter: c.letter,
      clue: (c.next === -1 ? '🏆 ' : '🧭 ') + c.clue,
      pic: c.pic,
      young: young,
      hide: P.cardHide(c.atPlace, c.at === null)
    };
  }

  function card(x, level) {
    var html = '<div class="card' + (x.young ? ' young' : '') + ' f' + level + '"><div class="top"><b>' +
      Marks.teamMark(x.t, x.color, 15) + C.esc(x.team) + '</b><span>' + C.esc(x.count) +
      '</span></div>' + (x.young && x.pic ? picture('ypic', x.pic) : '') + '<h3>' + C.esc(x.head) + '</h3>';
    if (x.task) html += '<p class="task">' + C.esc(x.task) + '</p>';
    if (x.letter) html += '<p class="let">האות לקוד הסודי: ' + bold(x.letter) + '</p>';
    var clue = '<p class="clue">' + C.esc(x.clue) + '</p>';
    if (x.young || !x.pic) html += clue;
    else html += '<div class="clueRow">' + clue + picture('cpic', x.pic) + '</div>';
    return html + '<div class="hide">' + C.esc(x.hide) + '</div></div>';
  }

  // Eight cards to a page, each team from a new page; cards whose texts need
  // taller rows come six, four or two to a page.
  function clues(k) {
    var blocks = [];
    k.d.teams.forEach(function (team, t) {
      var all = Core.steps(k.d, t);
      var texts = all.map(function (c) {
        var x = cardTexts(k.d, team, t, c, all.length, k.d.young);
        x.countMm = F.oneLineMm(x.count, 9, true);
        return F.measureCard(x);
      });
      F.cardPages(texts).forEach(function (page) {
        var rows = F.CARD_ROWS[page.kind];
        blocks.push('<div class="cards' + (page.kind ? ' r' + page.kind : '') + '" style="--team:' + team.color + '">' +
          page.cards.map(function (i) {
            return card(texts[i], Math.max(0, F.cardLevel(texts[i], rows.mm)));
          }).join('') + '</div>');
      });
    });
    return blocks;
  }

  /* ---- Help cards ---- */

  // A help card has a clue card's parts and sizes: its hint in the task's
  // box, the place in the clue's line.
  function helpCard(x, level) {
    var html = '<div class="card help f' + level + '"><div class="top"><b>' + C.esc(x.team) + '</b><span>' +
      C.esc(x.count) + '</span></div><h3>' + C.esc(x.head) + '</h3>';
    if (x.task) html += '<p class="task">' + C.esc(x.task) + '</p>';
    html += '<p class="clue">' + C.esc(x.clue) + '</p>';
    return html + '<div class="hide">' + C.esc(x.hide) + '</div></div>';
  }

  // One card per used station and one for the treasure, in the design's
  // colour, eight to a page as the clue cards are.
  function help(k) {
    var color = (C.THEMES[k.d.theme] || C.THEMES.general).c;
    var texts = helpCards(k.d).map(function (h) {
      var x = { team: h.top, count: h.no, head: h.head, task: h.hint, letter: '', clue: h.place, hide: h.hide };
      x.countMm = F.oneLineMm(x.count, 9, true);
      return F.measureCard(x);
    });
    return F.cardPages(texts).map(function (page) {
      var rows = F.CARD_ROWS[page.kind];
      return '<div class="cards' + (page.kind ? ' r' + page.kind : '') + '" style="--team:' + color + '">' +
        page.cards.map(function (i) {
          return helpCard(texts[i], Math.max(0, F.cardLevel(texts[i], rows.mm)));
        }).join('') + '</div>';
    });
  }

  /* ---- Team sheets ---- */

  function sheet(k, team, t) {
    var d = k.d;
    var rows = k.u.map(function (s, i) {
      return row(['☐', 'תחנה ' + (i + 1), 'מה מצאנו: ' + new Array(24).join('_')]);
    });
    rows.push(row(['☐', '🏆 המטמון', '']));
    var html = '<section class="sec sheet">' + banner(k, 'דף קבוצה') +
      '<div class="team">' + dot(t, team.color, 26) + C.esc(team.name) + '</div>' +
      '<h2>התחנות שלנו</h2><table class="tb"><colgroup><col><col><col class="write"></colgroup><tbody>' +
      rows.join('') + '</tbody></table>';
    if (d.code) {
      var boxes = Array.from(d.code).map(function (ch, i) {
        return '<span><i>' + (i + 1) + '</i></span>';
      });
      var small = F.sheetMm(k, F.BOX) > F.SHEET_H;
      html += '<h2>הקוד הסודי</h2><p>בכל תחנה מקבלים אות. כותבים אותה במשבצת שלה:</p><div class="boxes' +
        (small ? ' small' : '') + '">' +
        boxes.join('') + '</div>';
    }
    return html + '<h2>הערות</h2><div class="notes"></div></section>';
  }

  function sheets(k) {
    return k.d.teams.map(function (team, t) {
      return sheet(k, team, t);
    });
  }

  /* ---- Treasure page and certificates ---- */

  function treasure(k) {
    var d = k.d;
    // The panel holds about 180 mm of message; typed lines beyond that print as spaces.
    var msg = F.textMm(d.treasure.msg, 16, 150, false) > 180 ? F.oneParagraph(d.treasure.msg) : d.treasure.msg;
    var page = '<div class="big">' + C.art(d.theme, 150) + '<h1>🏆 מצאתם את המטמון!</h1><p class="msg">' + C.esc(msg) + '</p>';
    if (d.code) {
      var blanks = Array.from(d.code).map(function () {
        return '_';
      }).join(' ');
      page += '<p>הקוד הסודי: ' + codeTag(blanks) + '</p>';
    }
    var blocks = [page + '</div>'];
    // The hunt's name is isolated: one that starts or ends in Latin letters or digits would
    // otherwise carry its quotes to the wrong side of right-to-left text.
    d.teams.forEach(function (team, t) {
      blocks.push('<div class="big">' + C.art(d.theme, 110) + '<h1>תעודת הוקרה</h1><p>מוענקת לקבוצת</p>' +
        '<div class="tn" style="color:' + team.color + '">' + Marks.teamMark(t, team.color, 36) + C.esc(team.name) + '</div>' +
        '<p>על השתתפותה במשחק "<bdi>' + C.esc(k.title) + '</bdi>"</p>' +
        '<div class="fill"><span>מקום בתחרות:</span><span class="ln"></span></div>' +
        '<div class="fill"><span>זמן:</span><span class="ln"></span></div></div>');
    });
    return blocks;
  }

  var BUILDERS = { guide: guide, signs: signs, clues: clues, help: help, sheets: sheets, treasure: treasure };

  /* ---- The kit ---- */

  // The kit of a hunt record of any shape: { title, css, body }. parts lists
  // the part ids to print; missing or empty means all five, unknown ids are
  // ignored, and the parts always come in the order of PARTS.
  function kitParts(d, parts) {
    d = Core.normalize(d);
    F.forget();
    var want = Array.isArray(parts) && parts.length ? parts : PARTS.map(function (p) {
      return p.id;
    });
    var sum = Core.summary(d);
    var k = {
      d: d,
      u: Core.used(d),
      codes: Core.codes(d),
      phone: d.mode === 'phone',
      title: d.title || APP_TITLE,
      sub: d.audience ? d.audience + ' · ' + sum : sum
    };
    var blocks = [];
    PARTS.forEach(function (p) {
      if (want.indexOf(p.id) >= 0) blocks = blocks.concat(BUILDERS[p.id](k));
    });
    return { title: k.title, css: S.kitCSS(d, CREDIT), body: blocks.join('\n') };
  }

  return {
    PARTS: PARTS,
    CREDIT: CREDIT,
    FINISH_LINE: FINISH_LINE,
    ORG_LINE: ORG_LINE,
    choiceLines: choiceLines,
    taskWithChoices: taskWithChoices,
    rightAnswerLabel: rightAnswerLabel,
    helpGuideLine: helpGuideLine,
    helpCards: helpCards,
    kitParts: kitParts
  };
})(Common, Core, Phrases, Marks, KitFit, KitStyle);
