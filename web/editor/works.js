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
  function onKey(e) {
    if (!(e.ctrlKey || e.metaKey) || e.altKey) return;
    if (e.key !== 's' && e.key !== 'S' && e.key !== 'ד') return;
    e.preventDefault();
    save();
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

  function drawList(list) {
    titles = {};
    var items = Array.isArray(list) ? list.filter(function (x) { return x && typeof x === 'object'; }) : [];
    $('itemList').innerHTML = items.length ? items.map(row).join('')
      : '<li class="empty">עוד אין כאן כלום. לוחצים על "שמירה" והחיפוש יופיע כאן.</li>';
  }

  function showList() {
    B.api('/api/saved').then(drawList, function () { drawList([]); });
    B.open('itemsDlg');
  }

  function openWork(id) {
    B.api('/api/load', { id: id }).then(function (d) {
      E.load(d, id);
      B.close('itemsDlg');
      B.toast('נפתח.');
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
    E.load(SAMPLE());
    B.toast('נפתח חיפוש מוכן לחנוכה. אפשר לשנות בו הכול.');
  }

  function newEmpty() {
    B.close('newDlg');
    E.load(Core.blank());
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
      return d && typeof d === 'object' && !Array.isArray(d) && d.kind === 'hunt' ? d : null;
    } catch (e) {
      return null;
    }
  }

  function onFile() {
    var f = $('fileInput').files[0];
    if (!f) return;
    f.text().then(parseHunt, function () { return null; }).then(function (d) {
      if (!d) {
        B.toast('הקובץ הזה לא קובץ חיפוש.', null, true);
        return;
      }
      E.load(d);
      B.close('itemsDlg');
      B.toast('הקובץ נפתח. כדי שיופיע ב"החיפושים שלי", לחצו על "שמירה".');
    });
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

  return { save: save, drawList: drawList };
})(Common, Core, Base, Editor, SAMPLE);
