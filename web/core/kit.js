/* The print kit: the five kit parts in their printed order, the credit line
 * at the foot of every kit page and of the Word kit, and kitParts, which
 * builds the kit's style sheet and HTML body from a hunt record.
 *
 * The host places this script right after Core and adds its members to it,
 * so every window sees one Core object.
 */
(function (C, Core) {
  'use strict';

  // The one place that names the maker's site host on the page side.
  var SITE_HOST = '@SITE_HOST@';

  var PARTS = [
    { id: 'guide', name: 'מדריך למארגן', hint: 'מסלולים, איפה להחביא, תשובות' },
    { id: 'signs', name: 'שלטי תחנה', hint: 'להחביא בכל מקום' },
    { id: 'clues', name: 'כרטיסי רמזים', hint: 'לכל קבוצה בצבע שלה' },
    { id: 'sheets', name: 'דף קבוצה', hint: 'לאסוף את אותיות הקוד' },
    { id: 'treasure', name: 'שלט המטמון ותעודות', hint: 'לסוף' }
  ];

  var CREDIT = 'נבנה בתוכנה dod ev ivadid · טוברל · ' + SITE_HOST;

  Core.PARTS = PARTS;
  Core.CREDIT = CREDIT;
})(Common, Core);
