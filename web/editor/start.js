/* The start of the editor window: the about dialog, then the window state,
 * which brings back the draft (tied to the saved work it came from) or,
 * without a usable draft, the sample hunt. A window that the program opened
 * for a hunt file (the address names its job in `open`) then opens that hunt
 * as a file the person chose, with the way back to the draft.
 */
var Start = (function (B, E, W, SAMPLE) {
  'use strict';

  var ABOUT = 'כותבים מקומות, רמזים ומשימות, ומקבלים משחק dod ev ivadid לקבוצות: עם טלפון, כשבכל מקום ' +
    'מחביאים שלט עם קוד, או עם פתקים בלי טלפונים בכלל. מסלול אחר לכל קבוצה, קוד סודי, מדריך למארגן, ' +
    'שלטים, כרטיסי רמזים ותעודות.';

  function isObject(v) {
    return v !== null && typeof v === 'object';
  }

  // A reload brings back what the page held as it went, which may be newer
  // than the draft file the program has written so far. With a hunt file to
  // show, the draft is only held, as the way back, and the file is drawn.
  function begin(state, file) {
    if (isObject(state) && typeof state.folder === 'string' && state.folder) E.setFolder(state.folder);
    var draft = E.reloadDraft() || (isObject(state) ? state.draft : null);
    var usable = isObject(draft) && isObject(draft.data) && draft.data.kind === 'hunt';
    var put = file && W.isHunt(file.hunt) ? E.hold : E.load;
    if (usable) put(draft.data, typeof draft.id === 'string' ? draft.id : '');
    else put(SAMPLE());
    if (file && file.error) B.toast(file.error, null, true);
    else if (file) W.openFileHunt(file.hunt);
  }

  // Sets the window going; the page calls it once, after every script has loaded.
  function run() {
    document.getElementById('aboutBtn').addEventListener('click', function () {
      B.showAbout(false);
    });

    // After the first-run terms the focus goes to the hunt's name, where the work begins.
    var onReady = {
      firstRunDone: function () {
        document.getElementById('title').focus();
      }
    };

    // The file's job is asked for at once, beside the window state. The address then
    // forgets it, so a reload brings back the hunt as the person left it, not the file.
    var fileJob = new URLSearchParams(location.search).get('open');
    var file = fileJob ? B.api('/api/file', { id: fileJob }).then(function (d) {
      return { hunt: d };
    }, function (e) {
      return { error: e.message };
    }) : Promise.resolve(null);
    if (fileJob) history.replaceState(null, '', '/');

    Promise.all([B.start(ABOUT, onReady), file]).then(function (got) {
      begin(got[0], got[1]);
    }, function (e) {
      E.load(SAMPLE());
      B.toast(e.message, null, true);
      file.then(function (f) { if (f && !f.error) W.openFileHunt(f.hunt); });
    });
  }

  return { run: run };
})(Base, Editor, Works, SAMPLE);
