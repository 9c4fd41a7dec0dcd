/* Phrases: the Hebrew sentences that every output builds around a place the
 * organiser typed, and around a count.
 *
 * A typed place may begin with the article ("המקרר"), with a preposition of
 * its own ("מתחת לשולחן", "בארון", "ליד הדלת") or with neither, and which it
 * is cannot be told from its letters; so no one-letter preposition (ב, ל) is
 * ever glued to it. A noun or a question word carries the preposition and the
 * place follows it as a label: "הגעתם לתחנה: X", "איפה להחביא: X", "מקום
 * המטמון: X". A place left empty prints as a dash, never as an empty label.
 * The print kit, the Word kit, the game and the editor take these texts from
 * here only, so a card, a sign and a phone say the same words.
 *
 * It is a classic script defining one object, placed right after Common and
 * before Core; pure functions of their arguments, touching no page element.
 */
var Phrases = (function (C) {
  'use strict';

  var NONE = '—';

  // The typed place as it is printed after a label: the dash when it is empty.
  function place(v) {
    var s = C.str(v, Infinity);
    return s.trim() === '' ? NONE : s;
  }

  function label(name, typed) {
    return name + ': ' + place(typed);
  }

  // The heading of a clue card found at a station.
  function arrived(typed) {
    return label('כל הכבוד! הגעתם לתחנה', typed);
  }

  // Where a sign or card is hidden, as the organiser reads it.
  function hideAt(typed) {
    return label('איפה להחביא', typed);
  }

  // The organiser's small line at the foot of a clue card; the first card
  // is not hidden but handed over.
  function cardHide(typed, first) {
    return first ? 'למארגן: נותנים ביד בהתחלה' : 'למארגן · ' + hideAt(typed);
  }

  // The organiser's line at the top of a sign: "תחנה 1 · איפה להחביא: X".
  function signHide(name, typed) {
    return name + ' · ' + hideAt(typed);
  }

  // The guide's line on the treasure's place, with its stop; phone games add
  // where the treasure's sign goes. The dressers, when given, turn the place
  // and the code into markup (the print kit's bold and code tags); the words
  // around them are this script's own and need no escaping.
  function treasureAt(typed, code, dressPlace, dressCode) {
    var line = 'מקום המטמון: ' + (dressPlace || String)(place(typed)) + '.';
    return code ? line + ' שם מחביאים גם את השלט שלו (קוד ' + (dressCode || String)(code) + ').' : line;
  }

  // A count before its noun: `one` is the whole phrase for one (the number
  // word agrees with the noun's gender), digits and the plural above it, and
  // for zero the phrase `none` ("אין תחנות") when given.
  function count(n, one, many, none) {
    if (n === 0 && none) return none;
    return n === 1 ? one : n + ' ' + many;
  }

  return {
    NONE: NONE,
    FIRST_CARD: 'מתחילים! הרמז הראשון:',
    place: place,
    arrived: arrived,
    hideAt: hideAt,
    cardHide: cardHide,
    signHide: signHide,
    treasureAt: treasureAt,
    count: count
  };
})(Common);
