/* The print kit: the five kit parts in their printed order, the credit line
 * at the foot of every kit page and of the Word kit, and kitParts, which
 * builds the kit's style sheet and HTML body from a hunt record.
 *
 * The kit is paper that an organiser cuts, hides and hands out, so its
 * sizes are the paper's: A4 pages whose content area is 186 × 270 mm, signs
 * two to a page, cards eight to a page, certificates one to a page. Every
 * text prints whole at every length the editor accepts: a card or sign whose
 * text would not fit its box gets smaller type, never below 8 pt, and where
 * even that cannot hold it the box grows and its page holds fewer of them.
 * Which size a box needs is estimated from its texts (see Fitting), not
 * measured in the page, so building the kit costs no layout; the boxes
 * themselves never clip, so a wrong estimate costs space, never words. Every
 * text taken from the record passes through Common.esc; codes (digits) and
 * team colours (checked by normalize) go in as they are.
 *
 * The host places this script right after Core and adds its members to it,
 * so every window sees one Core object.
 */
(function (C, Core, P) {
  'use strict';

  // The one place that names the maker's site host on the page side.
  var SITE_HOST = '@SITE_HOST@';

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

  /* ---- Fitting text to paper ----
   *
   * Lengths are millimetres and type sizes points. A text's width is
   * estimated from its characters, in ems of its type size, a little wider
   * than the fonts the kit names draw them, and wrapped word by word as the
   * browser wraps it; a box needs the sum of its lines, gaps and frame. */

  var PT = 25.4 / 72;
  var PX = 25.4 / 96;
  var PAGE_H = 270;
  var INSET = 1; // the space every page element keeps from its page's edges
  var FLOOR = 8;

  // The estimated advance of one UTF-16 unit, in ems.
  function unitEm(code, bold) {
    var w;
    if (code === 32) return 0.28;
    if ((code >= 0x300 && code <= 0x36f) || (code >= 0x591 && code <= 0x5c7 && code !== 0x5be && code !== 0x5c0 &&
      code !== 0x5c3 && code !== 0x5c6) || (code >= 0x200b && code <= 0x200f) || code === 0xfe0f) return 0;
    if (code >= 0xdc00 && code <= 0xdfff) return 0;
    if (code >= 0xd800 && code <= 0xdbff) return 1.3;
    if (code >= 0x2e80) w = 1;
    else if (code === 0x5e9) w = 0.7; // ש, the widest letter
    else if (code === 0x5de || code === 0x5dd || code === 0x5e6 || code === 0x5d8) w = 0.62;
    else if ((code >= 65 && code <= 90) || code === 109 || code === 119) w = 0.78;
    else if (code >= 0x2000) w = 0.9;
    else w = 0.55;
    return bold ? w * 1.08 : w;
  }

  // The widths of a text's words, in ems, paragraph by paragraph (a line
  // feed starts a new one); kept per text while one kit is built, since
  // every team's cards repeat the stations' texts.
  var wordCache = { b: new Map(), r: new Map() };

  function words(text, bold) {
    var cache = bold ? wordCache.b : wordCache.r;
    var got = cache.get(text);
    if (got) return got;
    got = String(text).split('\n').map(function (para) {
      return para.split(' ').map(function (word) {
        var w = 0;
        for (var i = 0; i < word.length; i++) w += unitEm(word.charCodeAt(i), bold);
        return w * 1.05;
      });
    });
    cache.set(text, got);
    return got;
  }

  // The width of a text kept on one line.
  function oneLineMm(text, size, bold) {
    return words(text, bold)[0].reduce(function (a, w) {
      return a + w + 0.28;
    }, 0) * size * PT;
  }

  // The text with its line breaks as spaces: for a text whose typed lines
  // would need more than a page, where the words matter more than the lines.
  function oneParagraph(text) {
    return String(text).replace(/\s*\n\s*/g, ' ');
  }

  // How many lines a text takes at size pt in a column width mm wide. A word
  // longer than a line is broken anywhere, as the kit's style lets it; each
  // piece of it then leaves up to a letter's width unused at its line's end.
  function lineCount(text, size, width, bold) {
    var line = width / (size * PT);
    var piece = line - 0.8;
    var n = 0;
    words(text, bold).forEach(function (para) {
      var used = -1;
      n += 1;
      para.forEach(function (w) {
        var need = used < 0 ? w : used + 0.28 + w;
        if (need <= line) {
          used = need;
          return;
        }
        if (used >= 0) n += 1;
        n += Math.floor(w / piece);
        used = w % piece;
      });
    });
    return n;
  }

  // The height of a text block of line-height lh.
  function textMm(text, size, width, bold, lh) {
    return lineCount(text, size, width, bold) * size * (lh || 1.5) * PT;
  }

  // Card type sizes: heading, task, letter line, clue, largest first. A card
  // of a hunt for children who can't read yet takes each of them YOUNG times
  // larger (below).
  var CARD_LEVELS = [
    { h: 12, task: 10.5, let: 13, clue: 13 },
    { h: 11, task: 10, let: 12, clue: 12 },
    { h: 10, task: 9, let: 11, clue: 11 },
    { h: 9, task: 8.5, let: 10, clue: 10 },
    { h: 8.5, task: 8, let: 9, clue: 9 },
    { h: FLOOR, task: FLOOR, let: FLOOR, clue: FLOOR }
  ];
  var SMALLEST = CARD_LEVELS.length - 1;
  var CARD_W = 82.2; // inside the page's inset, the card's padding and its cutting line
  var CARD_FRAME = 4 + 2.5 + 2 + 0.4;
  var CARD_GAP = 1.5;
  // Rows of cards a page can hold: eight cards when they fit 66 mm, else six,
  // four or two, each row as tall as a page of that many rows allows.
  var CARD_ROWS = [4, 3, 2, 1].map(function (rows) {
    return { rows: rows, mm: rows === 4 ? 66 : Math.floor((PAGE_H - 2 - INSET - (rows - 1) * CARD_GAP) / rows * 10) / 10 };
  });

  // A card's picture stands in a box beside its clue; the clue takes the rest
  // of the width, and the row is as tall as the taller of the two. On the
  // cards of a young hunt the picture comes first, across the card, and every
  // text of a level is YOUNG times larger.
  var CARD_PIC = { w: 30, h: 24, gap: 2 };
  var YOUNG_PIC_H = 30;
  var YOUNG = 1.3;

  function clueMm(c, size) {
    if (!c.pic || c.young) return textMm(c.clue, size, CARD_W, true);
    return Math.max(textMm(c.clue, size, CARD_W - CARD_PIC.w - CARD_PIC.gap, true), CARD_PIC.h);
  }

  function youngLevel(lv) {
    return { h: lv.h * YOUNG, task: lv.task * YOUNG, let: lv.let * YOUNG, clue: lv.clue * YOUNG };
  }

  // The height a card needs at a level of CARD_LEVELS.
  function cardMm(c, level) {
    var lv = c.young ? youngLevel(level) : level;
    var top = textMm(c.team, 9, CARD_W - c.countMm - 2, true);
    var h = CARD_FRAME + Math.max(top, 9 * 1.5 * PT) + textMm(c.head, lv.h, CARD_W, true) +
      clueMm(c, lv.clue) + textMm(c.hide, FLOOR, CARD_W) + 1 + PX;
    var parts = 4;
    if (c.young && c.pic) {
      h += YOUNG_PIC_H;
      parts++;
    }
    if (c.task) {
      h += textMm(c.task, lv.task, CARD_W - 5, false) + 3;
      parts++;
    }
    if (c.letter) {
      h += lv.let * 1.5 * PT + 1;
      parts++;
    }
    return h + CARD_GAP * (parts - 1);
  }

  // The card's height at level i, worked out once and kept on it.
  function cardAt(c, i) {
    if (c.mm[i] === undefined) c.mm[i] = cardMm(c, CARD_LEVELS[i]);
    return c.mm[i];
  }

  // Readies a card's texts for fitting. A card whose typed line breaks would
  // take it past a page even at the smallest level prints them as spaces
  // (its texts are changed).
  function measureCard(c) {
    var floor = SMALLEST;
    c.mm = [];
    if (cardAt(c, floor) > CARD_ROWS[CARD_ROWS.length - 1].mm - 1) {
      ['head', 'task', 'clue', 'hide'].forEach(function (f) {
        c[f] = oneParagraph(c[f]);
      });
      c.mm = [];
    }
    return c;
  }

  // The first of the card's levels at which it fits a row mm tall (-1 at none).
  function cardLevel(c, mm) {
    if (cardAt(c, SMALLEST) > mm - 1) return -1;
    for (var i = 0; i < CARD_LEVELS.length; i++) {
      if (cardAt(c, i) <= mm - 1) return i;
    }
    return -1;
  }

  // The first of CARD_ROWS whose rows hold the card at some level.
  function cardRows(c) {
    for (var i = 0; i < CARD_ROWS.length - 1; i++) {
      if (cardLevel(c, CARD_ROWS[i].mm) >= 0) return i;
    }
    return CARD_ROWS.length - 1;
  }

  // A team's cards on pages, two to a row, in order: a page takes rows as
  // long as the tallest of them leaves room for one more. Gives each page's
  // row kind (an index of CARD_ROWS) and its cards' indexes.
  function cardPages(cards) {
    var need = cards.map(cardRows);
    var pages = [];
    var page = null;
    for (var i = 0; i < cards.length; i += 2) {
      var row = Math.max(need[i], i + 1 < cards.length ? need[i + 1] : 0);
      var kind = page ? Math.max(page.kind, row) : row;
      if (!page || page.cards.length / 2 + 1 > CARD_ROWS[kind].rows) {
        page = { kind: row, cards: [] };
        pages.push(page);
      } else {
        page.kind = kind;
      }
      page.cards.push(i);
      if (i + 1 < cards.length) page.cards.push(i + 1);
    }
    return pages;
  }

  // Sign task sizes, largest first. Signs are read from across a room, so a
  // task that would need smaller type gets a page of its own instead.
  var SIGN_LEVELS = [14, 13, 12, 11];
  var SIGN_H = 131;
  var SIGN_TALL = 268;
  var SIGN_W = 167; // inside the page's inset, the sign's padding and its cutting line
  var SIGN_FRAME = 16 + 1;
  var SIGN_GAP = 3;
  // The organiser's line on a sign is small and grey, as on the clue cards:
  // children read the sign, and its heading must be what their eyes meet first.
  var SIGN_NO = 9;

  function signMm(k, s, size) {
    var h = SIGN_FRAME + 70 * 0.95 * PX + textMm(s.no, SIGN_NO, SIGN_W, false) + 26 * 1.2 * PT;
    var parts = 3;
    if (k.phone) {
      h += 11 * 1.5 * PT + 54 * 1.1 * PT + 2 + 2.4;
      parts += 2;
    }
    if (s.task) {
      h += textMm(s.task, size, 150, true);
      parts++;
    }
    if (s.letter) {
      h += 10;
      parts++;
    }
    return h + SIGN_GAP * (parts - 1);
  }

  // The largest task size at which the sign fits half a page; a sign that
  // fits at none fills a page of its own at the largest size.
  // A sign whose typed line breaks would take it past its page prints them as
  // spaces (s is changed).
  function fitSign(k, s) {
    for (var i = 0; i < SIGN_LEVELS.length; i++) {
      if (signMm(k, s, SIGN_LEVELS[i]) <= SIGN_H - 1) return { level: i, tall: false };
    }
    if (signMm(k, s, SIGN_LEVELS[0]) > SIGN_TALL - 1) {
      s.no = oneParagraph(s.no);
      s.task = oneParagraph(s.task);
    }
    return { level: 0, tall: true };
  }

  // A team sheet fills one page; with a long code its boxes are smaller.
  var SHEET_H = 268;
  var BOX = { w: 15, h: 18, gap: 3 }; // as the style draws them
  var SMALL_BOX = { w: 12, h: 14 };

  // The height of a team sheet with boxes of that size and a 40 mm notes box.
  function sheetMm(k, box) {
    var h2 = 15 * 1.3 * PT + 2 * PX + 20 * PX;
    var title = 20 * PX + lineCount(k.title, 22, 186 - 32 * PX - 70 * PX, true) * 22 * 1.2 * PT + 10.5 * 1.5 * PT;
    var h = title + 10 * PX + 20 * 1.3 * PT + 8 * PX + 2 * h2 + (k.u.length + 1) * 7.2 + 40;
    var letters = Array.from(k.d.code).length;
    if (letters) {
      var across = Math.floor((186 + box.gap) / (box.w + box.gap));
      var rows = Math.ceil(letters / across);
      h += h2 + 11 * 1.5 * PT + rows * box.h + (rows - 1) * box.gap;
    }
    return h;
  }

  /* ---- Style ---- */

  // A CSS string literal of any text.
  function cssString(s) {
    return '"' + String(s).replace(/[\\"]/g, '\\$&').replace(/[\n\r\f]/g, ' ') + '"';
  }

  // The type sizes of each fitting level and the row heights of taller card pages.
  function levelCSS() {
    var sizes = function (sel, lv) {
      // Never larger than the size the fitting counted with.
      var r = function (n) {
        return Math.floor(n * 10) / 10;
      };
      return sel + ' h3 { font-size: ' + r(lv.h) + 'pt; } ' + sel + ' .task { font-size: ' + r(lv.task) + 'pt; } ' +
        sel + ' .let { font-size: ' + r(lv.let) + 'pt; } ' + sel + ' .clue { font-size: ' + r(lv.clue) + 'pt; }';
    };
    return CARD_LEVELS.map(function (lv, i) {
      return sizes('.card.f' + i, lv);
    }).concat(CARD_LEVELS.map(function (lv, i) {
      return sizes('.card.young.f' + i, youngLevel(lv));
    }), CARD_ROWS.slice(1).map(function (r, i) {
      return '.cards.r' + (i + 1) + ' { grid-auto-rows: minmax(' + r.mm + 'mm, auto); }';
    }), SIGN_LEVELS.map(function (size, i) {
      return '.sign.f' + i + ' .task { font-size: ' + size + 'pt; }';
    }), ['.card .ypic { display: block; width: 100%; height: ' + YOUNG_PIC_H + 'mm; object-fit: contain; }']);
  }

  // The page, the guide's banner, headings and tables, and what every part shares.
  function pageCSS(t, sans, serif) {
    return [
      '@page { size: A4; margin: 12mm 12mm 15mm; @bottom-center { content: ' + cssString(CREDIT) +
        '; font: 8.5pt ' + sans + '; color: #7a7a86; direction: rtl; } }',
      'html { -webkit-print-color-adjust: exact; print-color-adjust: exact; }',
      'body { font: 11pt/1.5 ' + sans + '; color: #15161c; direction: rtl; background: #fff; margin: 0; overflow-wrap: break-word; }',
      '.sec:not(:first-child), .signs:not(:first-child), .cards:not(:first-child), .big:not(:first-child) { break-before: page; }',
      // Every page element stands a little inside its page, above and at both sides: the
      // printer clips a page at its content area, rounded to its own pixels, and a border,
      // rule or background that reached that edge would lose its outer line.
      '.sec, .signs, .cards { padding: ' + INSET + 'mm ' + INSET + 'mm 0; }',
      '.big { margin: ' + INSET + 'mm ' + INSET + 'mm 0; }',
      '.head { display: flex; align-items: center; gap: 12px; background: ' + t.b + '; border-radius: 12px; padding: 10px 16px; margin-bottom: 10px; }',
      '.head .t { font: bold 22pt/1.2 ' + serif + '; color: ' + t.a + '; }',
      '.head .s { font-size: 10.5pt; color: #dfe4f2; }',
      '.head svg { margin-inline-start: auto; flex: none; }',
      'h2 { font: bold 15pt/1.3 ' + serif + '; color: ' + t.ink + '; border-bottom: 2px solid ' + t.a + '; margin: 12px 0 6px; padding-bottom: 2px; break-after: avoid; }',
      'ol { margin: 0; padding-inline-start: 22px; }',
      '.tb { width: 100%; border-collapse: collapse; }',
      // A table's header row repeats at the top of each page the table runs on to; its top
      // millimetre is left white there, as every page element's is.
      '.tb th { background: linear-gradient(#fff ' + INSET + 'mm, ' + t.b + ' ' + INSET + 'mm); color: #fff; font-size: 9.5pt; ' +
        'text-align: start; padding: calc(3px + ' + INSET + 'mm) 5px 3px; }',
      '.tb td { font-size: 10pt; vertical-align: top; border-bottom: 1px solid #ddd; padding: 3px 5px; }',
      '.tb b { color: ' + t.ink + '; }',
      '.tb tr { break-inside: avoid; }',
      '.nw { white-space: nowrap; }',
      // Centred columns and rows of flex items size their text by its longest word: let it break.
      '.brk, .sign, .big, .head .t, .sheet .team { overflow-wrap: anywhere; }',
      // Text in a row of flex items may shrink below its longest word, which then breaks.
      '.head > div, .card .top b { min-width: 0; }',
      // Line breaks the organiser typed are kept, as the Word kit keeps them.
      '.tb td, .card h3, .card p, .sign .no, .sign .task, .big .msg { white-space: pre-line; }',
      '.dot { display: inline-block; vertical-align: middle; margin-inline-end: 4px; line-height: 0; }',
      '.code { display: inline-block; background: ' + t.paper + '; border: 1px solid #d9cfae; border-radius: 4px; padding: 0 4px; font-weight: 800; letter-spacing: 1px; line-height: 1.3; }'
    ];
  }

  // Signs, cards, team sheets and the full-page panels.
  function paperCSS(t, serif) {
    return [
      '.signs { display: grid; grid-template-columns: minmax(0, 1fr); grid-auto-rows: minmax(' + SIGN_H + 'mm, auto); row-gap: 6mm; }',
      '.sign { display: flex; flex-direction: column; align-items: center; justify-content: center; justify-content: safe center; gap: ' + SIGN_GAP + 'mm; text-align: center; box-sizing: border-box; padding: 8mm; background: ' + t.paper + '; border: .5mm dashed #999; break-inside: avoid; }',
      '.sign svg { flex: none; }',
      '.signs.tall { grid-auto-rows: ' + SIGN_TALL + 'mm; }',
      '.sign .no { font-size: ' + SIGN_NO + 'pt; color: #888; }',
      '.sign h3 { font: bold 26pt/1.2 ' + serif + '; color: ' + t.ink + '; margin: 0; }',
      '.sign p { margin: 0; }',
      '.bigc { font-size: 54pt; font-weight: 800; letter-spacing: 8px; line-height: 1.1; color: ' + t.b + '; background: #fff; border: 1.2mm solid ' + t.a + '; border-radius: 5mm; padding: 1mm 8mm; direction: ltr; }',
      '.sign .task { font-size: 14pt; font-weight: 600; max-width: 150mm; }',
      '.let { font-size: 13pt; }',
      '.tile { display: inline-block; font: 800 22pt/1.2 ' + serif + '; color: ' + t.a + '; background: ' + t.b + '; border-radius: 2mm; padding: 0 3mm; margin-inline-start: 2mm; vertical-align: middle; }',
      '.cards { display: grid; grid-template-columns: minmax(0, 1fr) minmax(0, 1fr); grid-auto-rows: minmax(' + CARD_ROWS[0].mm + 'mm, auto); gap: ' + CARD_GAP + 'mm 2mm; }',
      '.card { display: flex; flex-direction: column; gap: ' + CARD_GAP + 'mm; box-sizing: border-box; padding: 2.5mm 4mm 2mm; border: .4mm dashed #999; border-top: 4mm solid var(--team); break-inside: avoid; }',
      '.card .top { display: flex; justify-content: space-between; gap: 2mm; font-size: 9pt; font-weight: bold; color: #555; }',
      '.card .top span { flex: none; }',
      '.card .top b { color: var(--team); }',
      '.card .top b svg { vertical-align: -2px; margin-inline-end: 1.5mm; }',
      '.card h3 { font-size: 12pt; color: ' + t.ink + '; margin: 0; }',
      '.card p { margin: 0; }',
      '.card .task { font-size: 10.5pt; background: #f4f4f6; border-radius: 2mm; padding: 1.5mm 2.5mm; }',
      '.card .clue { font-size: 13pt; font-weight: 600; }',
      '.card .clueRow { display: flex; align-items: flex-start; gap: ' + CARD_PIC.gap + 'mm; }',
      '.card .clueRow .clue { flex: 1; min-width: 0; }',
      '.card .cpic { flex: none; width: ' + CARD_PIC.w + 'mm; height: ' + CARD_PIC.h + 'mm; object-fit: contain; object-position: top; }',
      '.tb .gpic { display: block; width: ' + GUIDE_PIC.w + 'mm; height: ' + GUIDE_PIC.h + 'mm; object-fit: contain; object-position: top right; margin-top: 1mm; }',
      '.card .hide { margin-top: auto; font-size: ' + FLOOR + 'pt; color: #888; border-top: 1px solid #eee; padding-top: 1mm; }',
      // A team sheet is one page: its notes box gives up height before anything would go over.
      '.sheet { display: flex; flex-direction: column; height: ' + SHEET_H + 'mm; box-sizing: border-box; }',
      '.sheet > * { flex: none; }',
      '.sheet .team { display: flex; align-items: center; gap: 10px; font: bold 20pt/1.3 ' + serif + '; color: ' + t.ink + '; margin: 4px 0; }',
      '.sheet .team .dot { margin: 0; }',
      '.sheet .write { width: 55%; }',
      '.boxes { display: flex; flex-wrap: wrap; gap: 3mm; }',
      '.boxes span { position: relative; width: 15mm; height: 18mm; box-sizing: border-box; border: .5mm solid #888; }',
      '.boxes i { position: absolute; bottom: .5mm; left: 0; right: 0; text-align: center; font-style: normal; font-size: 8pt; color: #999; }',
      '.boxes.small span { width: ' + SMALL_BOX.w + 'mm; height: ' + SMALL_BOX.h + 'mm; }',
      '.sheet .notes { flex: 0 1 40mm; min-height: 12mm; border: 1px solid #ccc; border-radius: 3mm; }',
      '.big { display: flex; flex-direction: column; align-items: center; justify-content: center; justify-content: safe center; gap: 4mm; height: 262mm; box-sizing: border-box; padding: 12mm; text-align: center; background: ' + t.paper + '; border: 4mm double ' + t.a + '; border-radius: 10mm; }',
      '.big h1 { font: bold 44pt/1.2 ' + serif + '; color: ' + t.ink + '; margin: 0; }',
      '.big p { font-size: 16pt; margin: 0; }',
      '.big .code { font-size: 22pt; }',
      '.tn { font: bold 30pt/1.2 ' + serif + '; display: flex; flex-wrap: wrap; align-items: center; justify-content: center; gap: 4mm; }',
      // A certificate's label stands on its own line to write on.
      '.fill { display: flex; align-items: baseline; gap: 3mm; width: 60%; font-size: 16pt; }',
      '.fill span { flex: none; min-width: 13mm; text-align: start; }',
      '.fill .ln { flex: 1; height: 10mm; border-bottom: 1.5px solid #888; }'
    ];
  }

  // The style sheet for A4 paper in the colours of the record's design, one
  // rule per line. Rows and panels are sized so that each page element fits
  // the 270 mm of a page's content area and is never split.
  function kitCSS(d) {
    var t = C.THEMES[d.theme] || C.THEMES.general;
    var serif = 'David, serif';
    return pageCSS(t, "'Segoe UI', Arial, sans-serif", serif).concat(paperCSS(t, serif), levelCSS()).join('\n');
  }

  /* ---- Pieces ---- */

  // Team t's mark in its colour: the shape tells teams apart on a greyscale print.
  function dot(t, color, size) {
    return '<span class="dot">' + Core.teamMark(t, color, size || 13) + '</span>';
  }

  function codeTag(code) {
    return '<span class="code">' + code + '</span>';
  }

  // A picture of the record (checked by normalize: a JPEG or PNG data address).
  function picture(cls, pic) {
    return '<img class="' + cls + '" src="' + C.esc(pic) + '" alt="תמונה של המקום">';
  }

  // The small copy of a place's picture under its name in the guide.
  var GUIDE_PIC = { w: 18, h: 14 };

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
      var fit = fitSign(k, s);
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
    var html = '<div class="card' + (x.young ? ' young' : '') + ' f' + level + '"><div class="top"><b>' + Core.teamMark(x.t, x.color, 15) + C.esc(x.team) + '</b><span>' + C.esc(x.count) +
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
        x.countMm = oneLineMm(x.count, 9, true);
        return measureCard(x);
      });
      cardPages(texts).forEach(function (page) {
        var rows = CARD_ROWS[page.kind];
        blocks.push('<div class="cards' + (page.kind ? ' r' + page.kind : '') + '" style="--team:' + team.color + '">' +
          page.cards.map(function (i) {
            return card(texts[i], Math.max(0, cardLevel(texts[i], rows.mm)));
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
      x.countMm = oneLineMm(x.count, 9, true);
      return measureCard(x);
    });
    return cardPages(texts).map(function (page) {
      var rows = CARD_ROWS[page.kind];
      return '<div class="cards' + (page.kind ? ' r' + page.kind : '') + '" style="--team:' + color + '">' +
        page.cards.map(function (i) {
          return helpCard(texts[i], Math.max(0, cardLevel(texts[i], rows.mm)));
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
      var small = sheetMm(k, BOX) > SHEET_H;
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
    var msg = textMm(d.treasure.msg, 16, 150, false) > 180 ? oneParagraph(d.treasure.msg) : d.treasure.msg;
    var page = '<div class="big">' + C.art(d.theme, 150) + '<h1>🏆 מצאתם את המטמון!</h1><p class="msg">' + C.esc(msg) + '</p>';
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
        '<div class="fill"><span>מקום:</span><span class="ln"></span></div>' +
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
    wordCache.b.clear();
    wordCache.r.clear();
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
  Core.ORG_LINE = ORG_LINE;
  Core.choiceLines = choiceLines;
  Core.taskWithChoices = taskWithChoices;
  Core.rightAnswerLabel = rightAnswerLabel;
  Core.helpGuideLine = helpGuideLine;
  Core.helpCards = helpCards;
  Core.kitParts = kitParts;
})(Common, Core, Phrases);
