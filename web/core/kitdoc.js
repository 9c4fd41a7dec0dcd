/* The Word form of the print kit: kitDoc turns a hunt record into the Word
 * document model (a title, a credit line and a list of blocks) that the host
 * writes as a .docx file. It covers the kit's parts in the printed
 * order, laid out for a word processor: one sign per page, the clue cards
 * two to a table row (one, across the page, when they are long), the treasure
 * page and certificates framed as full pages, and a shorter guide. Beside the
 * design's own drawing, the only pictures are the places': under the clue that
 * leads to each, and small in the guide's table. Sizes are points,
 * colours six hex digits without "#", widths percent of the table's width.
 * The texts it shares with the printed kit (parts, credit, the guide's lines) are Kit's.
 */
var KitDoc = (function (C, Core, P, Marks, Pics, Kit) {
  'use strict';

  var R = C.R;
  var DASH = '—';
  var TROPHY = '🏆';

  // A colour of the page ("#rrggbb") as the Word model writes it.
  // A team's name after the symbol of its mark, so teams differ on a greyscale print too.
  function named(team, ti) {
    return Marks.teamSymbol(ti) + ' ' + team.name;
  }

  function hex(color) {
    return String(color).slice(1);
  }

  // The chosen part ids in the kit's own order; all five when none are given.
  function chosenParts(parts) {
    var ids = Array.isArray(parts) ? parts : [];
    return Kit.PARTS.map(function (p) {
      return p.id;
    }).filter(function (id) {
      return ids.length === 0 || ids.indexOf(id) >= 0;
    });
  }

  // Pictures at most this many points across and down, their shape kept: on a clue card
  // under its clue, and a small copy under a place's name in the guide.
  var CARD_PIC = { w: 120, h: 90 };
  var GUIDE_PIC = { w: 60, h: 45 };

  function picRun(pic, most) {
    var box = Pics.picBox(pic, most.w, most.h);
    return { img: pic, w: box.w, h: box.h };
  }

  // A place's cell in the guide: its name, bold, and the place's picture under it.
  function placeCell(place, pic) {
    var cell = plainCell(place, { b: true });
    if (pic) cell.paras.push([picRun(pic, GUIDE_PIC)]);
    return cell;
  }

  function para(runs, o) {
    var b = { t: 'p', runs: runs };
    for (var k in o) b[k] = o[k];
    return b;
  }

  function heading(t, text, color) {
    return { t: t, runs: [R(text, { color: color })] };
  }

  function headerCell(text, shade) {
    return { paras: [[R(text, { b: true, color: 'FFFFFF' })]], shade: shade };
  }

  // A cell of one run; an empty text shows a dash.
  function plainCell(text, o) {
    var s = String(text);
    return { paras: [[R(s === '' ? DASH : s, o)]] };
  }

  // What every part shares: the record, its colours and codes, and the blocks so far.
  function context(d) {
    var theme = C.THEMES[d.theme];
    return {
      d: d,
      name: d.title || 'dod ev ivadid',
      ink: hex(theme.ink),
      themeB: hex(theme.b),
      themeC: hex(theme.c),
      paper: hex(theme.paper),
      phone: d.mode === 'phone',
      u: Core.used(d),
      codes: Core.codes(d),
      blocks: []
    };
  }

  // A page break before each page a part starts, except at the very start.
  function newPage(k) {
    if (k.blocks.length) k.blocks.push({ t: 'break' });
  }

  function titlePair(k, subtitle) {
    k.blocks.push(heading('h1', k.name, k.ink));
    k.blocks.push(para([R(subtitle, { color: '555555' })]));
  }

  /* ---- The guide ---- */

  // A clue and, on a line of its own, the easier hint when there is one.
  function withHint(s) {
    return s.hint.trim() ? s.clue + '\n💡 ' + s.hint : s.clue;
  }

  function stationRows(k) {
    var d = k.d;
    var head = ['#', 'איפה מחביאים'].concat(k.phone ? ['קוד'] : [], ['הרמז', 'המשימה', 'תשובה']);
    var rows = [head.map(function (h) {
      return headerCell(h, k.themeB);
    })];
    k.u.forEach(function (s, i) {
      var letter = Core.letter(d, i);
      var answer = (Kit.rightAnswerLabel(d, i) || DASH) + (letter ? '  · אות: ' + letter : '');
      rows.push([plainCell(i + 1), placeCell(P.place(s.place), s.pic)]
        .concat(k.phone ? [plainCell(k.codes.stations[i], { b: true })] : [],
          [plainCell(withHint(s)), plainCell(Kit.taskWithChoices(d, i, s.task, '')), plainCell(answer)]));
    });
    var t = d.treasure;
    rows.push([plainCell(TROPHY), placeCell(P.place(t.place), t.pic)]
      .concat(k.phone ? [plainCell(k.codes.treasure, { b: true })] : [],
        [plainCell(withHint(t)), plainCell(t.msg), plainCell(d.code ? 'קוד: ' + d.code : DASH)]));
    return rows;
  }

  function guide(k) {
    var d = k.d;
    newPage(k);
    titlePair(k, 'מדריך למארגן · ' + Core.summary(d));
    k.blocks.push(heading('h2', 'התחנות', k.ink));
    k.blocks.push({
      t: 'table',
      head: true,
      widths: k.phone ? [5, 18, 8, 30, 27, 12] : [5, 20, 35, 28, 12],
      rows: stationRows(k)
    });
    k.blocks.push(heading('h2', 'המסלול של כל קבוצה', k.ink));
    d.teams.forEach(function (team, ti) {
      var places = Core.route(d, ti).map(function (i) {
        return P.place(k.u[i].place);
      });
      places.push(TROPHY + ' ' + P.place(d.treasure.place));
      k.blocks.push(para([R(named(team, ti) + ': ', { b: true, color: hex(team.color) }), R(places.join(' ← '))], { space: 3 }));
    });
    k.blocks.push(para([R(Kit.helpGuideLine(d))]));
    if (k.phone) {
      k.blocks.push(para([R(Kit.FINISH_LINE)]));
      k.blocks.push(para([R(Kit.ORG_LINE[0]), R(Core.orgCode(d), { b: true }), R(Kit.ORG_LINE[1])]));
    }
  }

  /* ---- Signs ---- */

  // A sign fills its page: one table cell as tall as the page's text area,
  // its lines centred across and up and down, inside a dashed cutting line as
  // on the printed sign. The row leaves room for the paragraph that follows
  // every table and for the next page's break, so no empty page comes between.
  var SIGN_HEIGHT = 690;

  function sign(k, name, place, isTreasure, code, task, letter) {
    newPage(k);
    var paras = [];
    var gap = [R('', { size: 10 })];
    paras.push([R(P.signHide(name, place), { size: 9, color: '888888' })], gap);
    paras.push([R(isTreasure ? TROPHY + ' מצאתם את המטמון!' : 'מצאתם תחנה!', { b: true, size: 32, color: k.ink })], gap);
    if (k.phone) {
      paras.push([R('הקלידו בטלפון את הקוד:', { size: 16 })]);
      paras.push([R(code, { b: true, size: 60, color: k.themeC })], gap);
    }
    if (task) paras.push([R(task, { b: true, size: 16 })], gap);
    if (letter) paras.push([R('האות שלכם לקוד הסודי: ', { size: 16 }), R(letter, { b: true, size: 30, color: k.ink })]);
    if (paras[paras.length - 1] === gap) paras.pop();
    k.blocks.push({ t: 'table', border: 'dashed', center: true, height: SIGN_HEIGHT, rows: [[{ paras: paras }]] });
  }

  function signs(k) {
    k.u.forEach(function (s, i) {
      sign(k, 'תחנה ' + (i + 1), s.place, false, k.codes.stations[i], Kit.taskWithChoices(k.d, i, s.task, ''), Core.letter(k.d, i));
    });
    var t = k.d.treasure;
    sign(k, 'המטמון', t.place, true, k.codes.treasure, t.msg, '');
  }

  /* ---- Clue cards ---- */

  function card(k, team, ti, step, count) {
    var color = hex(team.color);
    var paras = [
      [R(named(team, ti) + ' · כרטיס ' + (step.k + 1) + ' מתוך ' + count, { b: true, size: 9, color: color })],
      [R(step.k === 0 ? P.FIRST_CARD : P.arrived(step.atPlace), { b: true })]
    ];
    var task = Kit.taskWithChoices(k.d, step.at, step.task, 'משימה: ');
    if (task) paras.push([R(task, { size: 10 })]);
    if (step.letter) paras.push([R('האות לקוד הסודי: ', { size: 10 }), R(step.letter, { b: true, size: 14 })]);
    paras.push([R(step.clue, { b: true, size: 13 })]);
    if (step.pic) paras.push([picRun(step.pic, CARD_PIC)]);
    paras.push([R(P.cardHide(step.atPlace, step.at === null), { size: 8, color: '888888' })]);
    return { paras: paras };
  }

  // Cards come two to a row while their texts are short. A team whose longest card holds
  // more than LONG_CARD units of clue and task would have rows taller than half a page,
  // one to a page with half of it empty; its cards come one to a row across the page
  // instead, as tall as half their height, and fill the pages.
  var LONG_CARD = 350;

  function longCards(cards) {
    return cards.some(function (c) {
      return c.clue.length + c.task.length > LONG_CARD;
    });
  }

  function clues(k) {
    k.d.teams.forEach(function (team, ti) {
      newPage(k);
      k.blocks.push(heading('h1', 'כרטיסי רמזים · ' + named(team, ti), hex(team.color)));
      var cards = Core.steps(k.d, ti);
      var rows = [];
      if (longCards(cards)) {
        cards.forEach(function (c) {
          rows.push([card(k, team, ti, c, cards.length)]);
        });
        k.blocks.push({ t: 'table', border: 'dashed', widths: [100], height: 150, rows: rows });
        return;
      }
      for (var i = 0; i < cards.length; i += 2) {
        rows.push([card(k, team, ti, cards[i], cards.length),
          i + 1 < cards.length ? card(k, team, ti, cards[i + 1], cards.length) : { paras: [[]] }]);
      }
      k.blocks.push({ t: 'table', border: 'dashed', widths: [50, 50], height: 150, rows: rows });
    });
  }

  /* ---- Help cards ---- */

  function helpCard(k, h) {
    var paras = [[R(h.top + ' · ' + h.no, { b: true, size: 9, color: k.themeC })], [R(h.head, { b: true })]];
    if (h.hint) paras.push([R(h.hint, { size: 11 })]);
    paras.push([R(h.place, { b: true, size: 12 })]);
    paras.push([R(h.hide, { size: 8, color: '888888' })]);
    return { paras: paras };
  }

  // Two to a table row, as the clue cards are.
  function help(k) {
    newPage(k);
    k.blocks.push(heading('h1', 'כרטיסי עזרה', k.ink));
    k.blocks.push(para([R(Kit.helpGuideLine(k.d), { color: '555555' })]));
    var cards = Kit.helpCards(k.d);
    var rows = [];
    for (var i = 0; i < cards.length; i += 2) {
      rows.push([helpCard(k, cards[i]), i + 1 < cards.length ? helpCard(k, cards[i + 1]) : { paras: [[]] }]);
    }
    k.blocks.push({ t: 'table', border: 'dashed', widths: [50, 50], height: 120, rows: rows });
  }

  /* ---- Team sheets ---- */

  function sheets(k) {
    var d = k.d;
    var letters = Array.from(d.code);
    d.teams.forEach(function (team, ti) {
      newPage(k);
      titlePair(k, 'דף קבוצה');
      k.blocks.push(heading('h2', named(team, ti), hex(team.color)));
      var rows = Core.route(d, ti).map(function (_, i) {
        return [plainCell('☐'), plainCell('תחנה ' + (i + 1)), plainCell('מה מצאנו:')];
      });
      rows.push([plainCell('☐'), plainCell(TROPHY + ' המטמון'), plainCell('')]);
      k.blocks.push({ t: 'table', height: 24, widths: [8, 30, 62], rows: rows });
      if (letters.length) {
        k.blocks.push(heading('h2', 'הקוד הסודי', k.ink));
        k.blocks.push({
          t: 'table',
          height: 40,
          center: true,
          rows: [letters.map(function (_, i) {
            return plainCell(i + 1, { size: 8, color: '999999' });
          })]
        });
      }
    });
  }

  /* ---- Treasure and certificates ---- */

  var WRITE_LINE = '______________________';

  // A full page framed as the printed kit's panels: one cell as tall as the page's text
  // area, tinted in the design's paper colour, its lines centred across and up and down.
  function panel(k, paras) {
    newPage(k);
    var gap = [R('', { size: 12 })];
    var spaced = [];
    paras.forEach(function (p, i) {
      if (i) spaced.push(gap);
      spaced.push(p);
    });
    k.blocks.push({ t: 'table', center: true, height: SIGN_HEIGHT, rows: [[{ paras: spaced, shade: k.paper }]] });
  }

  // The design's picture, w points wide, as a paragraph list: none without a picture.
  function picture(k, w) {
    return k.art ? [[{ img: k.art, w: w, h: Math.round(w * 0.95) }]] : [];
  }

  function treasure(k) {
    var d = k.d;
    var paras = picture(k, 150).concat([[R(TROPHY + ' מצאתם את המטמון!', { size: 40, b: true, color: k.ink })]]);
    if (d.treasure.msg) paras.push([R(d.treasure.msg, { size: 18, color: k.ink })]);
    if (d.code) {
      paras.push([R('הקוד הסודי: ', { size: 18 }), R(Array.from(d.code).map(function () {
        return '_';
      }).join(' '), { size: 24, b: true, color: k.ink })]);
    }
    panel(k, paras);
    d.teams.forEach(function (team, ti) {
      panel(k, picture(k, 110).concat([
        [R('תעודת הוקרה', { size: 40, b: true, color: k.ink })],
        [R('מוענקת לקבוצת', { size: 16 })],
        [R(named(team, ti), { size: 30, b: true, color: hex(team.color) })],
        [R('על השתתפותה במשחק "' + k.name + '"', { size: 16 })],
        [R('מקום בתחרות: ', { size: 16 }), R(WRITE_LINE, { size: 16, color: '888888' })],
        [R('זמן: ', { size: 16 }), R(WRITE_LINE, { size: 16, color: '888888' })]
      ]));
    });
  }

  var MAKERS = { guide: guide, signs: signs, clues: clues, help: help, sheets: sheets, treasure: treasure };

  // The kit as a Word document model, for the chosen parts (all when none). art, when
  // given, is the design's picture as a PNG data address (the page draws it; this script
  // touches no canvas), shown on the treasure page and the certificates.
  function kitDoc(d, parts, art) {
    var k = context(Core.normalize(d));
    k.art = typeof art === 'string' && art.indexOf('data:image/png;base64,') === 0 ? art : '';
    chosenParts(parts).forEach(function (id) {
      MAKERS[id](k);
    });
    return { title: k.name, credit: Kit.CREDIT, blocks: k.blocks };
  }

  return { kitDoc: kitDoc };
})(Common, Core, Phrases, Marks, Pics, Kit);
