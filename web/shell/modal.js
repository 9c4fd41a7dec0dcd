/* Modal: the program's dialogs, one mechanism for every window.
 *
 * A dialog is an element of class `overlay` with an id, shown and hidden only by its
 * `hidden` attribute, holding a box of class `dlg`. Opening one remembers what had the
 * focus and moves the focus inside; closing gives it back. While a dialog is open, Tab and
 * Shift+Tab stay among its own controls. Once `install` has run, a click on an element
 * with `data-close` closes the overlay it names, a click on the dimmed backdrop closes
 * that overlay, and Escape closes the top one, each unless the page's rule says no.
 * The overlay that stands last in the document is the one on top.
 *
 * The question before an action (`ask`) is one such dialog, which the editor and the game
 * carry in the same form: the overlay askDlg with its title askTitle, its text askText,
 * the button askYes and closers.
 */
var Modal = (function () {
  'use strict';

  var lastFocus = []; // what had the focus when each open dialog was opened
  var downOnBackdrop = null; // the overlay a press started on, if any
  var rules = null;

  function shown(el) {
    return el.getClientRects().length > 0;
  }

  function usable(el) {
    return !el.disabled && shown(el);
  }

  // The first field or button (not an x) that can take the focus, else the first button.
  function firstControl(overlay) {
    var all = Array.prototype.filter.call(overlay.querySelectorAll('input, textarea, select, button'), usable);
    var fields = all.filter(function (el) {
      return el.type !== 'hidden' && !(el.tagName === 'BUTTON' && el.classList.contains('x'));
    });
    if (fields.length) return fields[0];
    return all.filter(function (el) {
      return el.tagName === 'BUTTON';
    })[0] || null;
  }

  // `first`, when given, is the element (or its id) that receives the focus in place of
  // the first control: a caller opening a dialog from a key press can keep that key away
  // from the dialog's buttons.
  function open(id, first) {
    var overlay = document.getElementById(id);
    if (!overlay) return;
    lastFocus.push(document.activeElement);
    overlay.hidden = false;
    var target = typeof first === 'string' ? document.getElementById(first) : first;
    if (!target || !overlay.contains(target)) target = firstControl(overlay);
    if (target) target.focus();
  }

  function close(id) {
    var overlay = document.getElementById(id);
    if (!overlay || overlay.hidden) return;
    overlay.hidden = true;
    var back = lastFocus.pop();
    if (back && back.isConnected && typeof back.focus === 'function') back.focus();
  }

  function top() {
    var all = document.querySelectorAll('.overlay:not([hidden])');
    return all.length ? all[all.length - 1] : null;
  }

  // A modal dialog keeps Tab and Shift+Tab among its own controls.
  function keepTabInside(e, overlay) {
    var items = Array.prototype.filter.call(overlay.querySelectorAll(
      "a[href], button, input, select, textarea, [tabindex]:not([tabindex='-1'])"), function (el) {
      return usable(el) && !(el.type === 'radio' && !el.checked && el.name);
    });
    if (!items.length) return;
    var first = items[0];
    var last = items[items.length - 1];
    var at = document.activeElement;
    var inside = overlay.contains(at);
    if (e.shiftKey && (!inside || at === first)) {
      e.preventDefault();
      last.focus();
    } else if (!e.shiftKey && (!inside || at === last)) {
      e.preventDefault();
      first.focus();
    }
  }

  function may(overlay, how) {
    return !rules.mayClose || rules.mayClose(overlay, how) !== false;
  }

  function onClick(e) {
    var t = e.target;
    if (!(t instanceof Element)) return;
    var closer = t.closest('[data-close]');
    if (closer) {
      close(closer.getAttribute('data-close'));
      return;
    }
    // A press that began inside the box and ended on the backdrop (selecting text) is no
    // click outside.
    if (t.classList.contains('overlay') && t === downOnBackdrop && may(t, 'backdrop')) close(t.id);
  }

  function onKey(e) {
    var overlay = top();
    if (e.key === 'Escape') {
      if (overlay && may(overlay, 'escape')) {
        close(overlay.id);
        e.preventDefault();
      } else if (rules.onEscape) {
        rules.onEscape(e);
      }
    } else if (e.key === 'Tab' && overlay) {
      keepTabInside(e, overlay);
    }
  }

  // Attaches the document's handlers once. `opts.mayClose(overlay, how)` may refuse a
  // close by "backdrop" or "escape" (false); `opts.onEscape(e)` hears an Escape that
  // closed nothing.
  function install(opts) {
    if (rules) return;
    rules = opts || {};
    document.addEventListener('pointerdown', function (e) {
      downOnBackdrop = e.target instanceof Element && e.target.classList.contains('overlay') ? e.target : null;
    }, true);
    document.addEventListener('click', onClick);
    document.addEventListener('keydown', onKey);
  }

  // Asks before an action: the yes button, labelled `yes` (else "כן"), closes the question,
  // then runs `run`; every other way out runs nothing. The texts are set as plain text.
  function ask(title, text, run, yes) {
    var button = document.getElementById('askYes');
    document.getElementById('askTitle').textContent = title;
    document.getElementById('askText').textContent = text;
    button.textContent = yes || 'כן';
    button.onclick = function () {
      close('askDlg');
      run();
    };
    open('askDlg', button);
  }

  return { open: open, close: close, top: top, install: install, ask: ask };
})();
