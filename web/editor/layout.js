/* The editor's layout at every window size: where the side column stands, the folded
 * print-parts list, and keeping the message strip off the control in use.
 *
 * On a wide window the side column stands beside the form. In one column it is moved in
 * after the first section, so that the preview and the outputs come before the stations
 * both on the screen and in the Tab order (a moved element loses the focus, so the focus
 * is put back). The message strip is fixed to the window; when it appears over the
 * focused control, the page scrolls just enough to bring that control out from under it.
 * The header sticks to the top, so the page's scroll padding is kept to its height (and to
 * the strip's, at the bottom, while it shows): the browser then scrolls a control that
 * Tab or Shift+Tab reaches clear of both, never under them.
 */
var Layout = (function () {
  'use strict';

  var $ = function (id) { return document.getElementById(id); };
  var ONE_COLUMN = '(max-width: 1049px)';
  var GAP = 12; // px between a control brought into view and what is fixed over the page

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

  // The room the sticky header takes at the top, and the strip at the bottom, with a
  // little air, as the page's scroll padding.
  function padScroll() {
    var root = document.documentElement.style;
    var top = Math.ceil(document.querySelector('.top').getBoundingClientRect().height + GAP) + 'px';
    if (root.scrollPaddingTop !== top) root.scrollPaddingTop = top;
    var strip = $('toast');
    var bottom = strip.hidden ? '' : Math.ceil(innerHeight - strip.getBoundingClientRect().top + GAP) + 'px';
    if (root.scrollPaddingBottom !== bottom) root.scrollPaddingBottom = bottom;
  }

  function clearOfStrip() {
    padScroll();
    var strip = $('toast');
    var at = document.activeElement;
    if (strip.hidden || !at || at === document.body || strip.contains(at)) return;
    var s = strip.getBoundingClientRect();
    var r = at.getBoundingClientRect();
    if (overlap(s, r)) window.scrollBy(0, r.bottom - s.top + GAP);
  }

  // After the browser's own scrolling for a newly focused control (which, for some
  // controls, leaves them a few pixels short of the window's edge), the page is scrolled
  // just enough to bring it clear of the header and of the strip. A control in the sticky
  // side column, in the header or in the strip stands where it is.
  function clearOfBars() {
    var at = document.activeElement;
    if (!at || at === document.body || at.closest('.top, #toast, .overlay, .sig')) return;
    var side = at.closest('.side');
    if (side && getComputedStyle(side).position === 'sticky') return;
    var r = at.getBoundingClientRect();
    var top = document.querySelector('.top').getBoundingClientRect().bottom + GAP;
    var bottom = innerHeight - GAP;
    var strip = $('toast');
    if (!strip.hidden) {
      var s = strip.getBoundingClientRect();
      if (r.left < s.right && s.left < r.right) bottom = s.top - GAP;
    }
    if (r.top < top) window.scrollBy(0, r.top - top);
    else if (r.bottom > bottom) window.scrollBy(0, Math.min(r.bottom - bottom, r.top - top));
  }

  function attach() {
    placeSide();
    window.matchMedia(ONE_COLUMN).addEventListener('change', placeSide);
    document.addEventListener('pointerdown', onPointer, true);
    $('partsBox').addEventListener('keydown', onKey);
    $('partsBox').addEventListener('focusout', onFocusOut);
    // The observer's first report, after the page's first layout, sets the padding; asking
    // for the header's size now would lay out the page once more before its hunt is in.
    new ResizeObserver(padScroll).observe(document.querySelector('.top'));
    window.addEventListener('resize', padScroll);
    document.addEventListener('focusin', function () {
      requestAnimationFrame(clearOfBars);
    });
    new MutationObserver(clearOfStrip).observe($('toast'), { attributes: true, attributeFilter: ['hidden'], childList: true, subtree: true });
  }

  attach();

  return { placeSide: placeSide, closeParts: closeParts };
})();
