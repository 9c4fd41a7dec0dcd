/* The print kit's style sheet: A4 pages and what every part of the kit draws on them
 * (the guide's banner and tables, signs, clue and help cards, team sheets, the treasure
 * page and certificates), in the colours of the hunt's design. Its box sizes and type
 * sizes are the ones KitFit counts with, so what the fitting estimates is what prints.
 */
var KitStyle = (function (C, F) {
  'use strict';

  // The small copy of a place's picture under its name in the guide.
  var GUIDE_PIC = { w: 18, h: 14 };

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
    return F.CARD_LEVELS.map(function (lv, i) {
      return sizes('.card.f' + i, lv);
    }).concat(F.CARD_LEVELS.map(function (lv, i) {
      return sizes('.card.young.f' + i, F.youngLevel(lv));
    }), F.CARD_ROWS.slice(1).map(function (r, i) {
      return '.cards.r' + (i + 1) + ' { grid-auto-rows: minmax(' + r.mm + 'mm, auto); }';
    }), F.SIGN_LEVELS.map(function (size, i) {
      return '.sign.f' + i + ' .task { font-size: ' + size + 'pt; }';
    }), ['.card .ypic { display: block; width: 100%; height: ' + F.YOUNG_PIC_H + 'mm; object-fit: contain; }']);
  }

  // The page, the guide's banner, headings and tables, and what every part shares.
  function pageCSS(t, sans, serif, credit) {
    return [
      '@page { size: A4; margin: 12mm 12mm 15mm; @bottom-center { content: ' + cssString(credit) +
        '; font: 8.5pt ' + sans + '; color: #7a7a86; direction: rtl; } }',
      'html { -webkit-print-color-adjust: exact; print-color-adjust: exact; }',
      'body { font: 11pt/1.5 ' + sans + '; color: #15161c; direction: rtl; background: #fff; margin: 0; overflow-wrap: break-word; }',
      '.sec:not(:first-child), .signs:not(:first-child), .cards:not(:first-child), .big:not(:first-child) { break-before: page; }',
      // Every page element stands a little inside its page, above and at both sides: the
      // printer clips a page at its content area, rounded to its own pixels, and a border,
      // rule or background that reached that edge would lose its outer line.
      '.sec, .signs, .cards { padding: ' + F.INSET + 'mm ' + F.INSET + 'mm 0; }',
      '.big { margin: ' + F.INSET + 'mm ' + F.INSET + 'mm 0; }',
      '.head { display: flex; align-items: center; gap: 12px; background: ' + t.b + '; border-radius: 12px; padding: 10px 16px; margin-bottom: 10px; }',
      '.head .t { font: bold 22pt/1.2 ' + serif + '; color: ' + t.a + '; }',
      '.head .s { font-size: 10.5pt; color: #dfe4f2; }',
      '.head svg { margin-inline-start: auto; flex: none; }',
      'h2 { font: bold 15pt/1.3 ' + serif + '; color: ' + t.ink + '; border-bottom: 2px solid ' + t.a + '; margin: 12px 0 6px; padding-bottom: 2px; ' +
        'break-after: avoid; }',
      'ol { margin: 0; padding-inline-start: 22px; }',
      '.tb { width: 100%; border-collapse: collapse; }',
      // A table's header row repeats at the top of each page the table runs on to; its top
      // millimetre is left white there, as every page element's is.
      '.tb th { background: linear-gradient(#fff ' + F.INSET + 'mm, ' + t.b + ' ' + F.INSET + 'mm); color: #fff; font-size: 9.5pt; ' +
        'text-align: start; padding: calc(3px + ' + F.INSET + 'mm) 5px 3px; }',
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
      '.code { display: inline-block; background: ' + t.paper + '; border: 1px solid #d9cfae; border-radius: 4px; padding: 0 4px; font-weight: 800; ' +
        'letter-spacing: 1px; line-height: 1.3; }'
    ];
  }

  // Signs, cards, team sheets and the full-page panels.
  function paperCSS(t, serif) {
    return [
      '.signs { display: grid; grid-template-columns: minmax(0, 1fr); grid-auto-rows: minmax(' + F.SIGN_H + 'mm, auto); row-gap: 6mm; }',
      '.sign { display: flex; flex-direction: column; align-items: center; justify-content: center; justify-content: safe center; ' +
        'gap: ' + F.SIGN_GAP + 'mm; text-align: center; box-sizing: border-box; padding: 8mm; background: ' + t.paper + '; border: .5mm dashed #999; ' +
        'break-inside: avoid; }',
      '.sign svg { flex: none; }',
      '.signs.tall { grid-auto-rows: ' + F.SIGN_TALL + 'mm; }',
      '.sign .no { font-size: ' + F.SIGN_NO + 'pt; color: #888; }',
      '.sign h3 { font: bold 26pt/1.2 ' + serif + '; color: ' + t.ink + '; margin: 0; }',
      '.sign p { margin: 0; }',
      '.bigc { font-size: 54pt; font-weight: 800; letter-spacing: 8px; line-height: 1.1; color: ' + t.b + '; background: #fff; ' +
        'border: 1.2mm solid ' + t.a + '; border-radius: 5mm; padding: 1mm 8mm; direction: ltr; }',
      '.sign .task { font-size: 14pt; font-weight: 600; max-width: 150mm; }',
      '.let { font-size: 13pt; }',
      '.tile { display: inline-block; font: 800 22pt/1.2 ' + serif + '; color: ' + t.a + '; background: ' + t.b + '; border-radius: 2mm; padding: 0 3mm; ' +
        'margin-inline-start: 2mm; vertical-align: middle; }',
      '.cards { display: grid; grid-template-columns: minmax(0, 1fr) minmax(0, 1fr); grid-auto-rows: minmax(' + F.CARD_ROWS[0].mm + 'mm, auto); ' +
        'gap: ' + F.CARD_GAP + 'mm 2mm; }',
      '.card { display: flex; flex-direction: column; gap: ' + F.CARD_GAP + 'mm; box-sizing: border-box; padding: 2.5mm 4mm 2mm; border: .4mm dashed #999; ' +
        'border-top: 4mm solid var(--team); break-inside: avoid; }',
      '.card .top { display: flex; justify-content: space-between; gap: 2mm; font-size: 9pt; font-weight: bold; color: #555; }',
      '.card .top span { flex: none; }',
      '.card .top b { color: var(--team); }',
      '.card .top b svg { vertical-align: -2px; margin-inline-end: 1.5mm; }',
      '.card h3 { font-size: 12pt; color: ' + t.ink + '; margin: 0; }',
      '.card p { margin: 0; }',
      '.card .task { font-size: 10.5pt; background: #f4f4f6; border-radius: 2mm; padding: 1.5mm 2.5mm; }',
      '.card .clue { font-size: 13pt; font-weight: 600; }',
      '.card .clueRow { display: flex; align-items: flex-start; gap: ' + F.CARD_PIC.gap + 'mm; }',
      '.card .clueRow .clue { flex: 1; min-width: 0; }',
      '.card .cpic { flex: none; width: ' + F.CARD_PIC.w + 'mm; height: ' + F.CARD_PIC.h + 'mm; object-fit: contain; object-position: top; }',
      '.tb .gpic { display: block; width: ' + GUIDE_PIC.w + 'mm; height: ' + GUIDE_PIC.h + 'mm; object-fit: contain; object-position: top right; ' +
        'margin-top: 1mm; }',
      '.card .hide { margin-top: auto; font-size: ' + F.FLOOR + 'pt; color: #888; border-top: 1px solid #eee; padding-top: 1mm; }',
      // A team sheet is one page: its notes box gives up height before anything would go over.
      '.sheet { display: flex; flex-direction: column; height: ' + F.SHEET_H + 'mm; box-sizing: border-box; }',
      '.sheet > * { flex: none; }',
      '.sheet .team { display: flex; align-items: center; gap: 10px; font: bold 20pt/1.3 ' + serif + '; color: ' + t.ink + '; margin: 4px 0; }',
      '.sheet .team .dot { margin: 0; }',
      '.sheet .write { width: 55%; }',
      '.boxes { display: flex; flex-wrap: wrap; gap: 3mm; }',
      '.boxes span { position: relative; width: 15mm; height: 18mm; box-sizing: border-box; border: .5mm solid #888; }',
      '.boxes i { position: absolute; bottom: .5mm; left: 0; right: 0; text-align: center; font-style: normal; font-size: 8pt; color: #999; }',
      '.boxes.small span { width: ' + F.SMALL_BOX.w + 'mm; height: ' + F.SMALL_BOX.h + 'mm; }',
      '.sheet .notes { flex: 0 1 40mm; min-height: 12mm; border: 1px solid #ccc; border-radius: 3mm; }',
      '.big { display: flex; flex-direction: column; align-items: center; justify-content: center; justify-content: safe center; gap: 4mm; height: 262mm; ' +
        'box-sizing: border-box; padding: 12mm; text-align: center; background: ' + t.paper + '; border: 4mm double ' + t.a + '; border-radius: 10mm; }',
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
  // rule per line, with the credit line at the foot of every page. Rows and panels are sized so that each page element fits
  // the 270 mm of a page's content area and is never split.
  function kitCSS(d, credit) {
    var t = C.THEMES[d.theme] || C.THEMES.general;
    var serif = 'David, serif';
    return pageCSS(t, "'Segoe UI', Arial, sans-serif", serif, credit).concat(paperCSS(t, serif), levelCSS()).join('\n');
  }

  return { kitCSS: kitCSS };
})(Common, KitFit);
