/* The editor's sample hunt (Hanukkah at home: three teams, six stations, a
 * secret code), as a fixture for the Word kit's tests and benchmark. The
 * seed is fixed so that the codes are the same on every run. Run directly,
 * it prints the body of an /api/docx request for the sample's full Word kit. */
'use strict';

function sampleHunt() {
  return {
    v: 1,
    kind: 'hunt',
    title: 'dod ev ivadid של חנוכה',
    audience: 'לכל המשפחה, בבית',
    theme: 'chanukah',
    mode: 'phone',
    order: 'rotate',
    code: 'סביבון',
    seed: 20261214,
    teams: [
      { name: 'המכבים', color: '#e94f4f' },
      { name: 'החשמונאים', color: '#2f7fe8' },
      { name: 'פך השמן', color: '#f2a93b' }
    ],
    stations: [
      { place: 'המקרר', clue: 'קר לי בפנים, ואני שומר על האוכל טרי. חפשו אותי במטבח!', task: 'כמה נרות מדליקים בכל ימי חנוכה, בלי השמשים?', answer: '36 / שלושים ושש' },
      { place: 'ארון הספרים', clue: 'יש בי הרבה דפים, אבל אין לי אף מסך. איפה הספרים גרים?', task: 'מה כתוב על הסביבון בארץ ישראל?', answer: 'נס גדול היה פה / נגהפ / נ ג ה פ' },
      { place: 'מתחת לשולחן בסלון', clue: 'יש לי ארבע רגליים, אבל אני אף פעם לא הולך. חפשו מתחתיי!', task: 'איך קוראים לנר שמדליקים בו את שאר הנרות?', answer: 'שמש / השמש' },
      { place: 'ליד החנוכייה', clue: 'בכל ערב בחג מדליקים אותי, ליד החלון או ליד הפתח.', task: 'כמה בנים היו למתתיהו הכהן?', answer: '5 / חמישה / חמש' },
      { place: 'ארון הנעליים', clue: 'כל מי שנכנס הביתה משאיר אצלי זוג.', task: 'באיזו עיר התחיל המרד?', answer: 'מודיעין' },
      { place: 'סל הכביסה', clue: 'בגדים מלוכלכים מחכים אצלי לתורם.', task: 'לזכר איזו אישה אוכלים מאכלי חלב בחנוכה?', answer: 'יהודית' }
    ],
    treasure: { place: 'מגירת המטבח העליונה', clue: 'המטמון מחכה במקום שבו שומרים את הכפות והמזלגות!', msg: 'מצאתם את המטמון! חנוכה שמח!' }
  };
}

module.exports = { sampleHunt };

// Run directly, prints the body of an /api/docx request for the sample's full Word kit.
if (require.main === module) {
  const { load } = require('./load.js');
  const { Core } = load();
  const d = sampleHunt();
  process.stdout.write(JSON.stringify({ name: d.title, doc: Core.kitDoc(d) }));
}
