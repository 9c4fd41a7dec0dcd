/* Fitting the print kit's texts to paper: estimates, from a text's characters alone, how
 * much room it takes at a type size in a column, and from that the type size each clue
 * card and station sign needs, how many cards a page holds and whether a team sheet's
 * letter boxes must be smaller. The kit's markup asks these questions and its style sheet
 * draws the boxes with the sizes named here, so both agree on the paper.
 *
 * Lengths are millimetres and type sizes points. A text's width is estimated from its
 * characters, in ems of its type size, a little wider than the fonts the kit names draw
 * them, and wrapped word by word as the browser wraps it; a box needs the sum of its
 * lines, gaps and frame. Building a kit costs no layout: the boxes never clip, so a wrong
 * estimate costs space, never words.
 */
var KitFit = (function () {
  'use strict';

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

  // Forgets the word widths kept while one kit was built.
  function forget() {
    wordCache.b.clear();
    wordCache.r.clear();
  }

  return {
    INSET: INSET,
    FLOOR: FLOOR,
    CARD_LEVELS: CARD_LEVELS,
    CARD_ROWS: CARD_ROWS,
    CARD_GAP: CARD_GAP,
    CARD_PIC: CARD_PIC,
    YOUNG_PIC_H: YOUNG_PIC_H,
    SIGN_LEVELS: SIGN_LEVELS,
    SIGN_H: SIGN_H,
    SIGN_TALL: SIGN_TALL,
    SIGN_GAP: SIGN_GAP,
    SIGN_NO: SIGN_NO,
    SHEET_H: SHEET_H,
    BOX: BOX,
    SMALL_BOX: SMALL_BOX,
    forget: forget,
    oneLineMm: oneLineMm,
    oneParagraph: oneParagraph,
    textMm: textMm,
    youngLevel: youngLevel,
    measureCard: measureCard,
    cardLevel: cardLevel,
    cardPages: cardPages,
    fitSign: fitSign,
    sheetMm: sheetMm
  };
})();
