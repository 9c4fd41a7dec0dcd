/* The editor's works: saving the hunt in "החיפושים שלי", the list of saved
 * works (open, delete), a new hunt from the sample or from scratch, and the
 * item file that carries one hunt to another organiser.
 *
 * A failure never touches the form: each action changes the hunt only after
 * its request has succeeded, and only when the person has not opened another
 * hunt in the meantime.
 */
var Works = (function (C, Core, B, E, SAMPLE) {
  'use strict';

  var $ = function (id) { return document.getElementById(id); };
  var esc = C.esc;
  var titles = {}; // id -> the title as the list shows it, for the delete question
  var listDrawn = false; // the list has shown an answer of the program once
  var BACK = '↩ להחזיר את הקודם';

  function fail(e) {
    B.toast(e.message, null, true);
  }

  function copy(d) {
    return JSON.parse(JSON.stringify(d));
  }

  /* ---- Saving ---- */

  function save() {
    var d = E.hunt();
    var data = copy(d);
    data._summary = Core.summary(d);
    B.api('/api/save', { id: E.id(), data: data }).then(function (r) {
      if (E.hunt() === d) {
        E.setId(r.id);
        B.api('/api/draft', { id: r.id, data: d }).catch(function () {});
      }
      B.toast('נשמר ב"החיפושים שלי".');
    }, fail);
  }

  // Ctrl+S or Cmd+S, also with the Hebrew layout, where the key gives "ד".
  // While the busy layer is up nothing else starts, a save included.
  function onKey(e) {
    if (!(e.ctrlKey || e.metaKey) || e.altKey) return;
    if (e.key !== 's' && e.key !== 'S' && e.key !== 'ד') return;
    e.preventDefault();
    if ($('busy').hidden) save();
  }

  /* ---- The saved works ---- */

  function shownTitle(item) {
    return typeof item.title === 'string' && item.title ? item.title : 'חיפוש בלי שם';
  }

  function date(updated) {
    var t = new Date(updated);
    return isNaN(t.getTime()) ? '' : t.toLocaleDateString('he-IL');
  }

  function row(item) {
    var title = shownTitle(item);
    var id = typeof item.id === 'string' ? item.id : '';
    titles[id] = title;
    var when = date(item.updated);
    var line = [item.summary, when].filter(function (s) { return typeof s === 'string' && s; }).join(' · ');
    return '<li class="item"><div class="itemText"><b>' + esc(title) + '</b><small>' + esc(line) + '</small></div>' +
      '<button type="button" class="btn btn--gold" data-open="' + esc(id) + '">פתיחה</button>' +
      '<button type="button" class="x" data-rm="' + esc(id) + '" aria-label="' + esc('מחיקת ' + title) + '">🗑</button>' +
      '</li>';
  }

  // Draws the list. When the focus was on a row's button, it goes to the same button of
  // the same work, else of the row now in that place, else to the dialog's first button.
  function drawList(list) {
    titles = {};
    var box = $('itemList');
    var had = box.contains(document.activeElement) ? document.activeElement : null;
    var rows = had ? Array.prototype.slice.call(box.children) : [];
    var place = had ? rows.indexOf(had.closest('li')) : -1;
    var kind = had && had.hasAttribute('data-rm') ? 'data-rm' : 'data-open';
    var id = had ? had.getAttribute(kind) : null;
    var items = Array.isArray(list) ? list.filter(function (x) { return x && typeof x === 'object'; }) : [];
    box.innerHTML = items.length ? items.map(row).join('')
      : '<li class="empty">עוד אין כאן כלום. לוחצים על "שמירה" והחיפוש יופיע כאן.</li>';
    listDrawn = true;
    if (!had) return;
    var same = Array.prototype.filter.call(box.querySelectorAll('[' + kind + ']'), function (b) {
      return b.getAttribute(kind) === id;
    })[0];
    var li = box.children[Math.min(place, box.children.length - 1)];
    var near = li && li.querySelector('[' + kind + ']');
    (same || near || $('fileSave')).focus();
  }

  // A list that can't be read says so, and offers to try again.
  function listFailed(e) {
    var box = $('itemList');
    var had = box.contains(document.activeElement);
    box.textContent = '';
    var li = document.createElement('li');
    li.className = 'empty';
    li.appendChild(document.createTextNode('לא הצלחנו לקרוא את הרשימה. ' + e.message + ' '));
    var again = document.createElement('button');
    again.type = 'button';
    again.className = 'btn';
    again.textContent = '🔄 לנסות שוב';
    again.addEventListener('click', readList);
    li.appendChild(again);
    box.appendChild(li);
    if (had) again.focus();
  }

  // Until the first answer the list says it is on its way; later ones keep the last list
  // on screen while they come.
  function readList() {
    if (!listDrawn || $('itemList').querySelector('.empty button')) {
      $('itemList').innerHTML = '<li class="wait">טוענים את הרשימה...</li>';
    }
    B.api('/api/saved').then(drawList, listFailed);
  }

  function showList() {
    readList();
    B.open('itemsDlg');
  }

  // Puts another hunt on screen with the message `msg`, whose button brings back the one
  // that was there; that button offers the same way back again.
  function replaceWith(back, msg) {
    if (!back) return;
    B.toast(msg, [{ label: BACK, run: function () { replaceWith(back(), 'החיפוש הקודם חזר.'); } }]);
  }

  function openWork(id) {
    B.api('/api/load', { id: id }).then(function (d) {
      var back = E.swap(d, id);
      B.close('itemsDlg');
      replaceWith(back, 'נפתח.');
    }, fail);
  }

  function askDelete(id) {
    var title = Object.prototype.hasOwnProperty.call(titles, id) ? titles[id] : '';
    B.ask('למחוק?', '"' + title + '" יימחק מ"החיפושים שלי".', '🗑 מחיקה', function () {
      B.api('/api/delete', { id: id }).then(function (list) {
        drawList(list);
        if (E.id() === id) E.setId('');
      }, fail);
    });
  }

  function onList(e) {
    var b = e.target.closest('button');
    if (!b) return;
    if (b.hasAttribute('data-open')) openWork(b.getAttribute('data-open'));
    else if (b.hasAttribute('data-rm')) askDelete(b.getAttribute('data-rm'));
  }

  /* ---- A new hunt ---- */

  function newSample() {
    B.close('newDlg');
    replaceWith(E.swap(SAMPLE()), 'נפתח חיפוש מוכן לחנוכה. אפשר לשנות בו הכול.');
  }

  function newEmpty() {
    B.close('newDlg');
    replaceWith(E.swap(Core.blank()), 'נפתח חיפוש ריק.');
    $('title').focus();
  }

  /* ---- The item file ---- */

  function saveFile() {
    B.api('/api/itemfile', { name: E.name(), data: copy(E.hunt()) }).then(function () {
      B.toast('קובץ החיפוש נשמר בתיקייה "' + E.folder() + '".');
    }, fail);
  }

  function chooseFile() {
    var input = $('fileInput');
    input.value = '';
    input.click();
  }

  // A hunt file holds a plain record whose kind is "hunt"; anything else,
  // a packed game included, is refused and the form stays as it was.
  function parseHunt(text) {
    try {
      var d = JSON.parse(text);
      return isHunt(d) ? d : null;
    } catch (e) {
      return null;
    }
  }

  function isHunt(d) {
    return !!d && typeof d === 'object' && !Array.isArray(d) && d.kind === 'hunt';
  }

  // Puts a hunt read from a file on screen, with the way back to the one that was there;
  // d is the parsed file, or null when it could not be read or parsed.
  function openFileHunt(d) {
    if (!isHunt(d)) {
      B.toast('הקובץ הזה לא קובץ חיפוש.', null, true);
      return;
    }
    var back = E.swap(d);
    B.close('itemsDlg');
    replaceWith(back, 'הקובץ נפתח. כדי שיופיע ב"החיפושים שלי", לחצו על "שמירה".');
  }

  function onFile() {
    var f = $('fileInput').files[0];
    if (!f) return;
    f.text().then(parseHunt, function () { return null; }).then(openFileHunt);
  }

  function attach() {
    $('saveBtn').addEventListener('click', save);
    document.addEventListener('keydown', onKey);
    $('itemsBtn').addEventListener('click', showList);
    $('itemList').addEventListener('click', onList);
    $('newBtn').addEventListener('click', function () { B.open('newDlg'); });
    $('newSample').addEventListener('click', newSample);
    $('newEmpty').addEventListener('click', newEmpty);
    $('fileSave').addEventListener('click', saveFile);
    $('fileOpen').addEventListener('click', chooseFile);
    $('fileInput').addEventListener('change', onFile);
  }

  attach();

  // Opens another hunt in the form with the message `msg`, and the way back in it.
  function open(d, msg) {
    replaceWith(E.swap(d), msg);
  }

  return { save: save, drawList: drawList, isHunt: isHunt, openFileHunt: openFileHunt, open: open };
})(Common, Core, Base, Editor, SAMPLE);
