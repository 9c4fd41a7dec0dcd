/* The editor's layout at every window size: where the side column stands, the folded
 * print-parts list, and keeping the message strip off the control in use.
 *
 * On a wide window the side column stands beside the form. In one column it is moved in
 * after the first section, so that the preview and the outputs come before the stations
 * both on the screen and in the Tab order (a moved element loses the focus, so the focus
 * is put back). The message strip is fixed to the window; when it appears over the
 * focused control, the page scrolls just enough to bring that control out from under it.
 */
var Layout = (function () {
  'use strict';

  var $ = function (id) { return document.getElementById(id); };
  var ONE_COLUMN = '(max-width: 1049px)';

  function placeSide() {
    var side = document.querySelector('.side');
    var main = document.querySelector('.mainCol');
    var had = document.activeElement;
    if (window.matchMedia(ONE_COLUMN).matches) {
      var first = main.querySelector('.box');
      if (side.previousElementSibling !== first) first.after(side);
    } else if (side.parentNode !== main.parentNode) {
      main.after(side);
    }
    if (had && had !== document.activeElement && side.contains(had)) had.focus({ preventScroll: true });
  }

  /* ---- The folded print parts ---- */

  function closeParts(giveFocus) {
    var box = $('partsBox');
    if (!box.open) return;
    var inside = box.contains(document.activeElement);
    box.open = false;
    if (giveFocus || inside) box.querySelector('summary').focus();
  }

  function onPointer(e) {
    if (!$('partsBox').contains(e.target)) closeParts(false);
  }

  function onKey(e) {
    if (e.key === 'Escape' && $('partsBox').open && $('partsBox').contains(document.activeElement)) {
      closeParts(true);
      e.stopPropagation();
    }
  }

  // The focus left the list for another control: the list folds away.
  function onFocusOut(e) {
    var box = $('partsBox');
    if (e.relatedTarget && !box.contains(e.relatedTarget)) box.open = false;
  }

  /* ---- The message strip and the control in use ---- */

  function overlap(a, b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  }

  function clearOfStrip() {
    var strip = $('toast');
    var at = document.activeElement;
    if (strip.hidden || !at || at === document.body || strip.contains(at)) return;
    var s = strip.getBoundingClientRect();
    var r = at.getBoundingClientRect();
    if (overlap(s, r)) window.scrollBy(0, r.bottom - s.top + 12);
  }

  function attach() {
    placeSide();
    window.matchMedia(ONE_COLUMN).addEventListener('change', placeSide);
    document.addEventListener('pointerdown', onPointer, true);
    $('partsBox').addEventListener('keydown', onKey);
    $('partsBox').addEventListener('focusout', onFocusOut);
    new MutationObserver(clearOfStrip).observe($('toast'), { attributes: true, attributeFilter: ['hidden'], childList: true, subtree: true });
  }

  attach();

  return { placeSide: placeSide, closeParts: closeParts };
})();
