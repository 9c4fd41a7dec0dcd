/* Keyboard safety in the editor: a key press never reaches into a dialog it did not mean,
 * the way back in the message strip has a key of its own, and the focus is never left on
 * the page body.
 *
 * Dialogs open at a key press and put the focus on a button at once, so the same key held
 * down, or a second press a moment later, would press that button unseen ("load the
 * sample"). So Enter and Space inside a dialog do nothing when the press began before the
 * dialog opened, or when the dialog was opened by a key and this press came within
 * SETTLE_MS of that one while the focus still stands where the dialog put it (a double
 * press); a person who has moved the focus, or waited, acts as usual.
 *
 * When the focused control disappears (its list redrawn, its row deleted, its strip
 * hidden), the browser drops the focus to the body, where the next Tab starts from the top
 * of the page or leaves it. Actions that know a better place put the focus there
 * themselves; otherwise it goes back to the last control the person used in the same
 * section that can still take it, else to that section's first control.
 */
var Keys = (function (Modal) {
  'use strict';

  var SETTLE_MS = 400;

  var downSince = {}; // key code -> when its press began, while it is held
  var lastDown = ''; // the code of the last key pressed
  var opened = {}; // overlay id -> { at, byKey, focus }: when and how it opened, where it put the focus
  var blocked = {}; // key codes whose press was kept from a dialog, until they are let go
  var used = []; // the controls the person focused, latest last

  function activates(e) {
    return e.key === 'Enter' || e.key === ' ' || e.key === 'Spacebar';
  }

  function topOverlay() {
    return Modal.top();
  }

  // Times are those of the key events themselves, when the person pressed, not when a busy
  // page got round to them; a dialog opened by a key counts from that key's press.
  function onKeyDown(e) {
    if (!e.repeat || !downSince[e.code]) downSince[e.code] = e.timeStamp;
    lastDown = e.code;
    if (!activates(e)) return;
    var top = topOverlay();
    if (!top || !top.contains(e.target)) return;
    var o = opened[top.id];
    if (!o) return;
    var began = downSince[e.code];
    var early = o.byKey && e.timeStamp - o.at < SETTLE_MS && document.activeElement === o.focus;
    if (began <= o.at || early) {
      blocked[e.code] = true;
      e.preventDefault();
      e.stopImmediatePropagation();
    }
  }

  // A press kept from the dialog stays kept until it is let go (Space acts on release).
  function onKeyUp(e) {
    delete downSince[e.code];
    if (blocked[e.code]) {
      delete blocked[e.code];
      e.preventDefault();
      e.stopImmediatePropagation();
    }
  }

  function onKeyPress(e) {
    if (blocked[e.code]) {
      e.preventDefault();
      e.stopImmediatePropagation();
    }
  }

  /* ---- The way back from the keyboard ---- */

  // The message strip stands at the end of the page, far in the Tab order, so Alt+Z (the
  // key, in any layout) presses its way-back button ("↩ ...") while it shows.
  function wayBack() {
    var strip = document.getElementById('toast');
    if (strip.hidden) return null;
    return Array.prototype.filter.call(strip.querySelectorAll('#toastBtns button'), function (b) {
      return b.textContent.indexOf('↩') === 0;
    })[0] || null;
  }

  function onAltZ(e) {
    if (e.code !== 'KeyZ' || !e.altKey || e.ctrlKey || e.metaKey) return;
    var b = wayBack();
    if (!b || !document.getElementById('busy').hidden) return;
    e.preventDefault();
    b.click();
  }

  // The button tells of its key, to the eye and to a screen reader.
  function markWayBack() {
    var b = wayBack();
    if (b && !b.hasAttribute('aria-keyshortcuts')) {
      b.setAttribute('aria-keyshortcuts', 'Alt+Z');
      b.title = 'Alt+Z';
    }
  }

  /* ---- Where the focus goes ---- */

  function canTake(el) {
    return !!el && el !== document.body && el.isConnected && !el.disabled && !el.inert &&
      el.getClientRects().length > 0 && !el.closest('[hidden], [inert]');
  }

  function focusable(root) {
    return Array.prototype.filter.call(root.querySelectorAll(
      'button, input:not([type=hidden]), textarea, select, summary, a[href], [tabindex]:not([tabindex="-1"])'), canTake);
  }

  function onFocusIn(e) {
    var t = e.target;
    if (!(t instanceof Element) || t === document.body) return;
    used = used.filter(function (el) { return el !== t && el.isConnected; }).slice(-20);
    used.push(t);
  }

  // The section a lost control stood in (a removed element no longer says where it stood;
  // its data attributes do): its dialog, the team rows, the station cards, the preview.
  function section(el) {
    var owners = [
      ['itemsDlg', '[data-open], [data-rm]'], ['teams', '[data-tdel], [data-tname], [data-tcolor]'],
      ['sts', '[data-del], [data-mv], [data-f]'], ['prev', '[data-team]'], ['newDlg', ''], ['readyDlg', ''], ['askDlg', ''], ['about', '']
    ];
    for (var i = 0; i < owners.length; i++) {
      var s = document.getElementById(owners[i][0]);
      if (!s || s.closest('[hidden]')) continue;
      if (s.contains(el) || (owners[i][1] && el.matches(owners[i][1]))) return s;
    }
    return null;
  }

  // The focused control has gone: the last control used that can still take the focus,
  // inside the open dialog if there is one; else the first control of the lost one's section.
  // (A control hidden while focused keeps the focus until the browser's next frame, so a
  // focused control that can no longer take the focus counts as lost already.)
  function rescue() {
    var at = document.activeElement;
    var here = at && at !== document.body;
    if (here && canTake(at)) return;
    var lost = here ? at : used[used.length - 1];
    if (!lost || canTake(lost)) return; // the person put the focus on the page themselves
    var top = topOverlay();
    var s = section(lost);
    var to = null;
    for (var i = used.length - 1; !to && i >= 0; i--) {
      var el = used[i];
      if (el !== lost && canTake(el) && (!top || top.contains(el)) && (!s || s.contains(el))) to = el;
    }
    if (!to && s) to = focusable(s)[0];
    if (!to && top) to = focusable(top)[0];
    if (!to) to = document.getElementById('title');
    if (to) to.focus();
  }

  function attach() {
    window.addEventListener('keydown', onKeyDown, true);
    window.addEventListener('keyup', onKeyUp, true);
    window.addEventListener('keypress', onKeyPress, true);
    document.addEventListener('keydown', onAltZ);
    document.addEventListener('focusin', onFocusIn);
    // Opening times of the dialogs, and every change that may take the focused control away.
    new MutationObserver(function (records) {
      records.forEach(function (r) {
        var el = r.target;
        if (r.attributeName === 'hidden' && el.classList && el.classList.contains('overlay') && !el.hidden) {
          var key = downSince[lastDown];
          opened[el.id] = key !== undefined ? { at: key, byKey: true, focus: document.activeElement }
            : { at: performance.now(), byKey: false, focus: document.activeElement };
        }
      });
      markWayBack();
      rescue();
    }).observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ['hidden', 'disabled'] });
  }

  attach();

  return { canTake: canTake };
})(Modal);
