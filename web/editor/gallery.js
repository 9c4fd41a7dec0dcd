/* The gallery of ready hunts: a dialog that shows each hunt of the library with
 * its design, title, audience, way of play and number of stations, and opens
 * the chosen one as a new hunt, with the way back to the hunt that was there.
 *
 * The list is drawn once, from records made only to be shown; choosing a hunt
 * makes a fresh one (READY gives new seeds on every call), so a hunt opened
 * twice never shares its station codes with the first. Arrow keys move among
 * the hunts as Tab does.
 */
var Gallery = (function (C, P, Core, B, Works, READY) {
  'use strict';

  var $ = function (id) { return document.getElementById(id); };
  var esc = C.esc;
  var MODES = { phone: '📱 עם טלפון', paper: '📄 עם פתקים' };

  function facts(d) {
    var line = [MODES[d.mode], P.count(Core.used(d).length, 'תחנה אחת', 'תחנות')];
    if (d.young) line.push('🔈 לילדים שעוד לא קוראים');
    return line.join(' · ');
  }

  function item(entry, i) {
    var d = entry.hunt;
    var T = Core.THEMES[d.theme];
    return '<li><button type="button" class="readyItem" data-ready="' + i + '">' +
      '<span class="readyArt" style="background:' + esc(T.b) + '">' + Core.art(d.theme, 46) + '</span>' +
      '<span class="readyText"><b>' + esc(d.title) + '</b><span>' + esc(d.audience) + '</span>' +
      '<small>' + esc(facts(d)) + '</small></span></button></li>';
  }

  function draw() {
    $('readyList').innerHTML = READY().map(item).join('');
  }

  function choose(i) {
    var entry = READY()[i];
    if (!entry) return;
    B.close('readyDlg');
    Works.open(entry.hunt, 'נפתח "' + entry.hunt.title + '". עברו על המקומות והתאימו אותם ' + entry.where + '.');
  }

  function onClick(e) {
    var b = e.target.closest('[data-ready]');
    if (b) choose(Number(b.getAttribute('data-ready')));
  }

  // Up and Down (and the arrows along the row, in the page's direction) go to the
  // previous or next hunt; Home and End to the first and last.
  function onKey(e) {
    var items = Array.prototype.slice.call($('readyList').querySelectorAll('[data-ready]'));
    var at = items.indexOf(document.activeElement);
    if (at < 0 || e.altKey || e.ctrlKey || e.metaKey) return;
    var step = { ArrowDown: 1, ArrowLeft: 1, ArrowUp: -1, ArrowRight: -1 }[e.key];
    var to = e.key === 'Home' ? 0 : e.key === 'End' ? items.length - 1 : step ? at + step : -1;
    if (to < 0 || to >= items.length) return;
    e.preventDefault();
    items[to].focus();
  }

  draw();
  $('readyBtn').addEventListener('click', function () { B.open('readyDlg'); });
  $('readyList').addEventListener('click', onClick);
  $('readyList').addEventListener('keydown', onKey);

  return { choose: choose };
})(Common, Phrases, Core, Base, Works, READY);
