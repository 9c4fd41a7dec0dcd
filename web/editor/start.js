/* The start of the editor window: the about dialog, then the window state,
 * which brings back the draft (tied to the saved work it came from) or,
 * without a usable draft, the sample hunt.
 */
(function (B, E, SAMPLE) {
  'use strict';

  var ABOUT = 'כותבים מקומות, רמזים ומשימות, ומקבלים משחק dod ev ivadid לקבוצות: עם טלפון, כשבכל מקום ' +
    'מחביאים שלט עם קוד, או עם פתקים בלי טלפונים בכלל. מסלול אחר לכל קבוצה, קוד סודי, מדריך למארגן, ' +
    'שלטים, כרטיסי רמזים ותעודות.';

  function isObject(v) {
    return v !== null && typeof v === 'object';
  }

  // A reload brings back what the page held as it went, which may be newer
  // than the draft file the program has written so far.
  function begin(state) {
    if (isObject(state) && typeof state.folder === 'string' && state.folder) E.setFolder(state.folder);
    var draft = E.reloadDraft() || (isObject(state) ? state.draft : null);
    if (isObject(draft) && isObject(draft.data) && draft.data.kind === 'hunt') {
      E.load(draft.data, typeof draft.id === 'string' ? draft.id : '');
    } else {
      E.load(SAMPLE());
    }
  }

  document.getElementById('aboutBtn').addEventListener('click', function () {
    B.showAbout(false);
  });

  // After the first-run terms the focus goes to the hunt's name, where the work begins.
  var onReady = {
    firstRunDone: function () {
      document.getElementById('title').focus();
    }
  };

  B.start(ABOUT, onReady).then(begin, function (e) {
    E.load(SAMPLE());
    B.toast(e.message, null, true);
  });
})(Base, Editor, SAMPLE);
