/* The print kit: the five kit parts in their printed order, the credit line
 * at the foot of every kit page and of the Word kit, and kitParts, which
 * builds the kit's style sheet and HTML body from a hunt record.
 *
 * The kit is paper that an organiser cuts, hides and hands out, so its
 * sizes are the paper's: A4 pages whose content area is 186 × 270 mm, signs
 * two to a page, cards eight to a page, certificates one to a page. Every
 * text taken from the record passes through Common.esc; codes (digits) and
 * team colours (checked by normalize) go in as they are.
 *
 * The host places this script right after Core and adds its members to it,
 * so every window sees one Core object.
 */
(function (C, Core) {
  'use strict';

  // The one place that names the maker's site host on the page side.
  var SITE_HOST = '@SITE_HOST@';

  var APP_TITLE = 'dod ev ivadid';

  var PARTS = [
    { id: 'guide', name: 'מדריך למארגן', hint: 'מסלולים, איפה להחביא, תשובות' },
    { id: 'signs', name: 'שלטי תחנה', hint: 'להחביא בכל מקום' },
    { id: 'clues', name: 'כרטיסי רמזים', hint: 'לכל קבוצה בצבע שלה' },
    { id: 'sheets', name: 'דף קבוצה', hint: 'לאסוף את אותיות הקוד' },
    { id: 'treasure', name: 'שלט המטמון ותעודות', hint: 'לסוף' }
  ];

  // The guide's line on finish codes (phone mode), shared with the Word kit's guide.
  var FINISH_LINE = 'קבוצה שמוצאת את המטמון מקבלת בטלפון קוד סיום של 8 ספרות. מקלידים אותו במסך המארגן של המשחק, ' +
    'בחלון התוכנה או בקובץ הטלפון, והזמן של הקבוצה נרשם בלוח, גם בלי אינטרנט.';

  var CREDIT = 'נבנה בתוכנה dod ev ivadid · טוברל · ' + SITE_HOST;

  var SIGNS_PER_PAGE = 2;
  var CARDS_PER_PAGE = 8;
  var DASH = '—';

  /* ---- Style ---- */

  // A CSS string literal of any text.
  function cssString(s) {
    return '"' + String(s).replace(/[\\"]/g, '\\$&').replace(/[\n\r\f]/g, ' ') + '"';
  }

  // The style sheet for A4 paper in the colours of the record's design, one
  // rule per line. Rows and panels are sized so that each page element fits
  // the 270 mm of a page's content area and is never split.
  function kitCSS(d) {
    var t = C.THEMES[d.theme] || C.THEMES.general;
    var sans = "'Segoe UI', Arial, sans-serif";
    var serif = 'David, serif';
    return [
      '@page { size: A4; margin: 12mm 12mm 15mm; @bottom-center { content: ' + cssString(CREDIT) +
        '; font: 8.5pt ' + sans + '; color: #7a7a86; direction: rtl; } }',
      'html { -webkit-print-color-adjust: exact; print-color-adjust: exact; }',
      'body { font: 11pt/1.5 ' + sans + '; color: #15161c; direction: rtl; background: #fff; margin: 0; }',
      '.sec:not(:first-child), .signs:not(:first-child), .cards:not(:first-child), .big:not(:first-child) { break-before: page; }',
      '.head { display: flex; align-items: center; gap: 12px; background: ' + t.b + '; border-radius: 12px; padding: 10px 16px; margin-bottom: 10px; }',
      '.head .t { font: bold 22pt/1.2 ' + serif + '; color: ' + t.a + '; }',
      '.head .s { font-size: 10.5pt; color: #dfe4f2; }',
      '.head svg { margin-inline-start: auto; flex: none; }',
      'h2 { font: bold 15pt/1.3 ' + serif + '; color: ' + t.ink + '; border-bottom: 2px solid ' + t.a + '; margin: 12px 0 6px; padding-bottom: 2px; break-after: avoid; }',
      'ol { margin: 0; padding-inline-start: 22px; }',
      '.tb { width: 100%; border-collapse: collapse; }',
      '.tb th { background: ' + t.b + '; color: #fff; font-size: 9.5pt; text-align: start; padding: 3px 5px; }',
      '.tb td { font-size: 10pt; vertical-align: top; border-bottom: 1px solid #ddd; padding: 3px 5px; }',
      '.tb b { color: ' + t.ink + '; }',
      '.tb tr { break-inside: avoid; }',
      '.nw { white-space: nowrap; }',
      '.dot { display: inline-block; vertical-align: middle; margin-inline-end: 4px; line-height: 0; }',
      '.code { display: inline-block; background: ' + t.paper + '; border: 1px solid #d9cfae; border-radius: 4px; padding: 0 4px; font-weight: 800; letter-spacing: 1px; line-height: 1.3; }',
      // The side padding keeps the cutting lines clear of the page's clip at its edges.
      '.signs { display: grid; grid-auto-rows: 131mm; row-gap: 6mm; padding: 0 .4mm; }',
      '.sign { display: flex; flex-direction: column; align-items: center; justify-content: center; gap: 3mm; text-align: center; overflow: hidden; box-sizing: border-box; padding: 8mm; background: ' + t.paper + '; border: .5mm dashed #999; }',
      '.sign .no { font-size: 13pt; font-weight: bold; color: ' + t.c + '; }',
      '.sign h3 { font: bold 26pt/1.2 ' + serif + '; color: ' + t.ink + '; margin: 0; }',
      '.sign p { margin: 0; }',
      '.bigc { font-size: 54pt; font-weight: 800; letter-spacing: 8px; line-height: 1.1; color: ' + t.b + '; background: #fff; border: 1.2mm solid ' + t.a + '; border-radius: 5mm; padding: 1mm 8mm; direction: ltr; }',
      '.sign .task { font-size: 14pt; font-weight: 600; max-width: 150mm; }',
      '.let { font-size: 13pt; }',
      '.tile { display: inline-block; font: 800 22pt/1.2 ' + serif + '; color: ' + t.a + '; background: ' + t.b + '; border-radius: 2mm; padding: 0 3mm; margin-inline-start: 2mm; vertical-align: middle; }',
      '.cards { display: grid; grid-template-columns: 1fr 1fr; grid-auto-rows: 66mm; gap: 1.5mm 2mm; padding: 0 .4mm; }',
      '.card { display: flex; flex-direction: column; gap: 1.5mm; overflow: hidden; box-sizing: border-box; padding: 2.5mm 4mm 2mm; border: .4mm dashed #999; border-top: 4mm solid var(--team); }',
      '.card .top { display: flex; justify-content: space-between; font-size: 9pt; font-weight: bold; color: #555; }',
      '.card .top b { color: var(--team); display: inline-flex; align-items: center; gap: 1.5mm; }',
      '.card h3 { font-size: 12pt; color: ' + t.ink + '; margin: 0; }',
      '.card p { margin: 0; }',
      '.card .task { font-size: 10.5pt; background: #f4f4f6; border-radius: 2mm; padding: 1.5mm 2.5mm; }',
      '.card .clue { font-size: 13pt; font-weight: 600; }',
      '.card .hide { margin-top: auto; font-size: 8pt; color: #888; border-top: 1px solid #eee; padding-top: 1mm; }',
      '.sheet .team { display: flex; align-items: center; gap: 10px; font: bold 20pt/1.3 ' + serif + '; color: ' + t.ink + '; margin: 4px 0; }',
      '.sheet .team .dot { margin: 0; }',
      '.sheet .write { width: 55%; }',
      '.boxes { display: flex; flex-wrap: wrap; gap: 3mm; }',
      '.boxes span { position: relative; width: 15mm; height: 18mm; box-sizing: border-box; border: .5mm solid #888; }',
      '.boxes i { position: absolute; bottom: .5mm; left: 0; right: 0; text-align: center; font-style: normal; font-size: 8pt; color: #999; }',
      '.notes { height: 40mm; border: 1px solid #ccc; border-radius: 3mm; }',
      '.big { display: flex; flex-direction: column; align-items: center; justify-content: center; gap: 4mm; height: 262mm; box-sizing: border-box; padding: 12mm; text-align: center; background: ' + t.paper + '; border: 4mm double ' + t.a + '; border-radius: 10mm; }',
      '.big h1 { font: bold 44pt/1.2 ' + serif + '; color: ' + t.ink + '; margin: 0; }',
      '.big p { font-size: 16pt; margin: 0; }',
      '.big .code { font-size: 22pt; }',
      '.tn { font: bold 30pt/1.2 ' + serif + '; display: flex; align-items: center; gap: 4mm; }',
      '.ln { width: 60%; height: 10mm; border-bottom: 1.5px solid #888; }'
    ].join('\n');
  }

  /* ---- Pieces ---- */

  // Team t's mark in its colour: the shape tells teams apart on a greyscale print.
  function dot(t, color, size) {
    return '<span class="dot">' + Core.teamMark(t, color, size || 13) + '</span>';
  }

  function codeTag(code) {
    return '<span class="code">' + code + '</span>';
  }

  function bold(text) {
    return '<b>' + C.esc(text) + '</b>';
  }

  function row(cells, tag) {
    var t = tag || 'td';
    return '<tr>' + cells.map(function (c) {
      return '<' + t + '>' + c + '</' + t + '>';
    }).join('') + '</tr>';
  }

  // The banner at the top of a section: title, subtitle and the design's picture.
  function banner(k, subtitle) {
    return '<div class="head"><div><div class="t">' + C.esc(k.title) + '</div><div class="s">' +
      C.esc(subtitle) + '</div></div>' + C.art(k.d.theme, 58) + '</div>';
  }

  function chunks(list, size) {
    var out = [];
    for (var i = 0; i < list.length; i += size) out.push(list.slice(i, i + size));
    return out;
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
    items.push('המטמון מוחבא ב' + bold(d.treasure.place || DASH) +
      (k.phone ? ', עם השלט שלו (קוד ' + codeTag(k.codes.treasure) + ').' : '.'));
    if (d.order === 'rotate' && d.teams.length > 1) {
      items.push('כל קבוצה מתחילה בתחנה אחרת, כדי שלא כולן יגיעו יחד לאותו מקום.');
    }
    if (k.phone) items.push(C.esc(FINISH_LINE));
    return '<ol>' + items.map(function (s) {
      return '<li>' + s + '</li>';
    }).join('') + '</ol>';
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
      return cells(String(i + 1), bold(s.place), codeTag(k.codes.stations[i]), C.esc(s.clue),
        C.esc(s.task || DASH), C.esc(Core.hasAnswer(s.answer) ? s.answer : DASH), l ? bold(l) : DASH);
    });
    var t = d.treasure;
    rows.push(cells('🏆', bold(t.place), codeTag(k.codes.treasure), C.esc(t.clue), C.esc(t.msg), '', ''));
    return '<table class="tb"><thead>' + row(head.map(C.esc), 'th') + '</thead><tbody>' + rows.join('') +
      '</tbody></table>';
  }

  function guideRoutes(k) {
    var d = k.d;
    var rows = d.teams.map(function (team, t) {
      var way = Core.route(d, t).map(function (i) {
        return C.esc(k.u[i].place);
      });
      way.push('🏆 ' + C.esc(d.treasure.place));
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
      return row([bold(s.place), here.join(' · ')]);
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

  function sign(k, s) {
    var html = '<div class="sign">' + C.art(k.d.theme, 70) +
      '<div class="no">' + C.esc(s.no) + ' · להחביא ב: ' + C.esc(s.place) + '</div>' +
      '<h3>' + (s.treasure ? '🏆 מצאתם את המטמון!' : 'מצאתם תחנה!') + '</h3>';
    if (k.phone) html += '<p>הקלידו בטלפון את הקוד:</p><div class="bigc">' + s.code + '</div>';
    if (s.task) html += '<p class="task">' + C.esc(s.task) + '</p>';
    if (s.letter) html += '<p class="let">האות שלכם לקוד הסודי: <span class="tile">' + C.esc(s.letter) + '</span></p>';
    return html + '</div>';
  }

  function signs(k) {
    var d = k.d;
    var list = k.u.map(function (s, i) {
      return { no: 'תחנה ' + (i + 1), place: s.place, code: k.codes.stations[i], task: s.task, letter: Core.letter(d, i) };
    });
    list.push({ no: 'המטמון', place: d.treasure.place, code: k.codes.treasure, task: d.treasure.msg, letter: '', treasure: true });
    return chunks(list, SIGNS_PER_PAGE).map(function (page) {
      return '<div class="signs">' + page.map(function (s) {
        return sign(k, s);
      }).join('') + '</div>';
    });
  }

  /* ---- Clue cards ---- */

  function card(team, t, c, count) {
    var last = c.next === -1;
    var html = '<div class="card"><div class="top"><b>' + Core.teamMark(t, team.color, 15) + C.esc(team.name) + '</b>' + '<span>כרטיס ' + (c.k + 1) + ' מתוך ' +
      count + '</span></div>' +
      '<h3>' + (c.k === 0 ? 'מתחילים! הרמז הראשון:' : 'כל הכבוד! הגעתם ל' + C.esc(c.atPlace) + '.') + '</h3>';
    if (c.task) html += '<p class="task">משימה: ' + C.esc(c.task) + '</p>';
    if (c.letter) html += '<p class="let">האות לקוד הסודי: ' + bold(c.letter) + '</p>';
    html += '<p class="clue">' + (last ? '🏆 ' : '🧭 ') + C.esc(c.clue) + '</p>';
    return html + '<div class="hide">למארגן: להחביא ב' + C.esc(c.atPlace) + '</div></div>';
  }

  function clues(k) {
    var blocks = [];
    k.d.teams.forEach(function (team, t) {
      var all = Core.steps(k.d, t);
      chunks(all, CARDS_PER_PAGE).forEach(function (page) {
        blocks.push('<div class="cards" style="--team:' + team.color + '">' + page.map(function (c) {
          return card(team, t, c, all.length);
        }).join('') + '</div>');
      });
    });
    return blocks;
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
      html += '<h2>הקוד הסודי</h2><p>בכל תחנה מקבלים אות. כותבים אותה במשבצת שלה:</p><div class="boxes">' +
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
    var page = '<div class="big">' + C.art(d.theme, 150) + '<h1>🏆 מצאתם את המטמון!</h1><p>' + C.esc(d.treasure.msg) + '</p>';
    if (d.code) {
      var blanks = Array.from(d.code).map(function () {
        return '_';
      }).join(' ');
      page += '<p>הקוד הסודי: ' + codeTag(blanks) + '</p>';
    }
    var blocks = [page + '</div>'];
    d.teams.forEach(function (team, t) {
      blocks.push('<div class="big">' + C.art(d.theme, 110) + '<h1>תעודת הוקרה</h1><p>מוענקת לקבוצת</p>' +
        '<div class="tn" style="color:' + team.color + '">' + Core.teamMark(t, team.color, 36) + C.esc(team.name) + '</div>' +
        '<p>על השתתפות במשחק ' + C.esc(k.title) + '</p>' +
        '<p>מקום</p><div class="ln"></div><p>זמן</p><div class="ln"></div></div>');
    });
    return blocks;
  }

  var BUILDERS = { guide: guide, signs: signs, clues: clues, sheets: sheets, treasure: treasure };

  /* ---- The kit ---- */

  // The kit of a hunt record of any shape: { title, css, body }. parts lists
  // the part ids to print; missing or empty means all five, unknown ids are
  // ignored, and the parts always come in the order of PARTS.
  function kitParts(d, parts) {
    d = Core.normalize(d);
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
    return { title: k.title, css: kitCSS(d), body: blocks.join('\n') };
  }

  Core.PARTS = PARTS;
  Core.CREDIT = CREDIT;
  Core.FINISH_LINE = FINISH_LINE;
  Core.kitParts = kitParts;
})(Common, Core);
