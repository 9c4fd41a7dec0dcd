/* The sample hunt: a ready Chanukah hunt at home that the editor opens on a
 * first start and on request, so that a new organiser sees at once what a
 * finished hunt looks like. SAMPLE makes a new record on every call, with a
 * seed of its own, so two samples never share their station codes.
 */
var SAMPLE = (function (Core) {
  'use strict';

  var TEAMS = [
    ['המכבים', 0],
    ['החשמונאים', 1],
    ['פך השמן', 3]
  ];

  // place, clue, task, answer
  var STATIONS = [
    ['המקרר', 'קר לי בפנים, ואני שומר על האוכל טרי. חפשו אותי במטבח!',
      'כמה נרות מדליקים בכל ימי חנוכה, בלי השמשים?', '36 / שלושים ושש'],
    ['ארון הספרים', 'יש בי הרבה דפים, אבל אין לי אף מסך. איפה הספרים גרים?',
      'מה כתוב על הסביבון בארץ ישראל?', 'נס גדול היה פה / נגהפ / נ ג ה פ'],
    ['מתחת לשולחן בסלון', 'יש לי ארבע רגליים, אבל אני אף פעם לא הולך. חפשו מתחתיי!',
      'איך קוראים לנר שמדליקים בו את שאר הנרות?', 'שמש / השמש'],
    ['ליד החנוכייה', 'בכל ערב בחג מדליקים אותי, ליד החלון או ליד הפתח.',
      'כמה בנים היו למתתיהו הכהן?', '5 / חמישה / חמש'],
    ['ארון הנעליים', 'כל מי שנכנס הביתה משאיר אצלי זוג.', 'באיזו עיר התחיל המרד?', 'מודיעין'],
    ['סל הכביסה', 'בגדים מלוכלכים מחכים אצלי לתורם.', 'לזכר איזו אישה אוכלים מאכלי חלב בחנוכה?', 'יהודית']
  ];

  return function SAMPLE() {
    var d = Core.blank();
    d.title = 'dod ev ivadid של חנוכה';
    d.audience = 'לכל המשפחה, בבית';
    d.theme = 'chanukah';
    d.code = 'סביבון';
    d.teams = TEAMS.map(function (t) {
      return { name: t[0], color: Core.TEAM_COLORS[t[1]] };
    });
    d.stations = STATIONS.map(function (s) {
      return { place: s[0], clue: s[1], task: s[2], answer: s[3] };
    });
    d.treasure = {
      place: 'מגירת המטבח העליונה',
      clue: 'המטמון מחכה במקום שבו שומרים את הכפות והמזלגות!',
      msg: 'מצאתם את המטמון! חנוכה שמח!'
    };
    return d;
  };
})(Core);
