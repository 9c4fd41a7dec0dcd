/* The editor's outputs: trying the game in a window, the phone game file,
 * the printed kit, the PDF file, the Word file and the output folder.
 *
 * Each output first passes its checks (ticked print parts, then readiness);
 * its request body is built only after that, from the hunt as it is at that
 * moment. The outputs carry the cleaned hunt: normalised, used stations only.
 */
var Outputs = (function (C, Core, KitDoc, B, E) {
  'use strict';

  var $ = function (id) { return document.getElementById(id); };

  function fail(e) {
    B.toast(e.message, null, true);
  }

  function nothing() {}

  // Fewer than two used stations stop every output; other problems are
  // asked about once, naming the first and counting the rest.
  function ready(run, what) {
    var d = E.hunt();
    if (Core.used(d).length < 2) {
      B.toast('צריך לפחות 2 תחנות.', null, true);
      return;
    }
    var list = Core.problems(d).list;
    if (!list.length) {
      run();
      return;
    }
    var more = list.length > 1 ? ' (ועוד ' + (list.length - 1) + ')' : '';
    B.ask('עוד חסרים כמה דברים', list[0] + more + ' ' + what + ' בכל זאת?', 'להמשיך', run);
  }

  function needParts() {
    var ids = E.parts();
    if (ids.length) return ids;
    B.toast('סמנו לפחות חלק אחד להדפסה.', null, true);
    return null;
  }

  // The busy layer covers the window for the time of the request p.
  function withBusy(text, p) {
    B.busy(text);
    return p.then(function (r) {
      B.busy('');
      return r;
    }, function (e) {
      B.busy('');
      fail(e);
      throw e;
    });
  }

  // The folder opens in a window of the system, away from this one: the message says it is
  // on its way, and a program that has gone says so rather than leave that message standing.
  function openFolder() {
    B.toast('פותחים את התיקייה "' + E.folder() + '"...');
    B.api('/api/folder', {}).catch(fail);
  }

  function saved(what) {
    B.toast(what + ' נשמר בתיקייה "' + E.folder() + '".', [{ label: '📁 לתיקייה', run: openFolder }]);
  }

  // A request that may fail before it is sent (building the body throws)
  // fails like one the program refused.
  function request(route, body) {
    try {
      return B.api(route, body());
    } catch (e) {
      return Promise.reject(new Error('משהו לא הצליח. נסו שוב.'));
    }
  }

  // The try-out and the print window: the message says at once that the window is on its
  // way (replacing any old message), and a second press while the program has not yet
  // answered starts nothing more.
  var opening = {};

  function openWindow(route, body, going, done) {
    if (opening[route]) return;
    opening[route] = true;
    B.toast(going);
    request(route, body).then(function () {
      B.toast(done);
    }, fail).then(function () {
      opening[route] = false;
    });
  }

  function play() {
    ready(function () {
      openWindow('/api/play', function () { return { data: Core.pack(E.clean()) }; },
        'פותחים את המשחק בחלון חדש...', 'המשחק נפתח בחלון חדש.');
    }, 'לנסות');
  }

  function exportGame() {
    ready(function () {
      withBusy('שומרים...', request('/api/export', function () {
        return { name: E.name(), data: Core.pack(E.clean()) };
      })).then(function () {
        saved('קובץ המשחק (שולחים אותו לטלפון של כל קבוצה)');
      }, nothing);
    }, 'לשמור');
  }

  function print() {
    if (!needParts()) return;
    ready(function () {
      openWindow('/api/print', function () { return { data: E.clean(), parts: E.parts() }; },
        'פותחים את חלון ההדפסה...', 'חלון ההדפסה נפתח. ההדפסה מתחילה בו מעצמה.');
    }, 'להדפיס');
  }

  function pdf() {
    if (!needParts()) return;
    ready(function () {
      withBusy('מכינים את ה-PDF...', request('/api/pdf', function () {
        return { name: E.name(), data: E.clean(), parts: E.parts() };
      })).then(function () { saved('ה-PDF'); }, nothing);
    }, 'לשמור');
  }

  // The design's picture as a PNG address, for the Word kit's full pages (a Word file
  // carries no SVG); empty when the browser cannot draw it, and those pages go without.
  function picture(theme) {
    return new Promise(function (resolve) {
      try {
        var img = new Image();
        img.onload = function () {
          try {
            var c = document.createElement('canvas');
            c.width = 320;
            c.height = 304;
            c.getContext('2d').drawImage(img, 0, 0, c.width, c.height);
            resolve(c.toDataURL('image/png'));
          } catch (e) {
            resolve('');
          }
        };
        img.onerror = function () { resolve(''); };
        img.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(Core.art(theme, 320));
      } catch (e) {
        resolve('');
      }
    });
  }

  function word() {
    if (!needParts()) return;
    ready(function () {
      var d = E.clean();
      withBusy('מכינים את קובץ ה-Word...', picture(d.theme).then(function (art) {
        return request('/api/docx', function () {
          return { name: E.name(), doc: KitDoc.kitDoc(d, E.parts(), art) };
        });
      })).then(function () { saved('קובץ ה-Word'); }, nothing);
    }, 'לשמור');
  }

  $('playBtn').addEventListener('click', play);
  $('exportBtn').addEventListener('click', exportGame);
  $('printBtn').addEventListener('click', print);
  $('pdfBtn').addEventListener('click', pdf);
  $('docxBtn').addEventListener('click', word);
  $('folderBtn').addEventListener('click', openFolder);

  return { ready: ready, needParts: needParts, withBusy: withBusy, openFolder: openFolder, saved: saved };
})(Common, Core, KitDoc, Base, Editor);
