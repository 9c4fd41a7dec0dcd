/* Given: what the program writes into the editor page as it serves it: the window's token
 * and the window state of that moment (/api/state's answer without the list of saved
 * works), so that the form is filled as the page's scripts run, before the window first
 * draws, with no round trip between. It stands at the top of the page, so the statement
 * that names TOKEN comes before the state, however large the draft: a second copy of the
 * program reads the token out of the page by that statement, in its exact form.
 */
var Given = (function () {
  'use strict';

  var TOKEN = "__TOKEN__"; // eslint-disable-line quotes

  // The state the page came with, taken once: a later start asks the program afresh.
  // Null when the page has none or it does not read as a state.
  function state() {
    var el = document.getElementById('windowState');
    if (!el) return null;
    var raw = el.textContent;
    el.remove();
    try {
      var s = JSON.parse(raw);
      return s !== null && typeof s === 'object' && !Array.isArray(s) ? s : null;
    } catch (e) {
      return null;
    }
  }

  return { token: TOKEN, state: state };
})();
