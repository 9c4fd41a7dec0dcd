/* Alive: keeps the program running for as long as this window is open.
 *
 * The host ends the program when no window has asked for /alive for a while, so every
 * window of the program asks every five seconds. The asking runs in a dedicated worker:
 * the browser slows the timers of a page that has been hidden for some minutes to about
 * one wake-up a minute, slower than the host waits, and a worker's timers are not slowed
 * that way. Where no worker can be made the page's own timer does the work. Failures are
 * ignored: a window whose program has gone has nobody to tell.
 */
var Alive = (function () {
  'use strict';

  var EVERY_MS = 5000;
  var started = false;

  function pageTimer(url) {
    setInterval(function () {
      try {
        fetch(url, { cache: 'no-store' }).catch(function () {});
      } catch (e) {
        // Nothing to tell.
      }
    }, EVERY_MS);
  }

  // Starts the asking once per page; later calls change nothing.
  function start() {
    if (started) return;
    started = true;
    var url = location.origin + '/alive';
    var src = 'setInterval(function () { try { fetch(' + JSON.stringify(url) +
      ', { cache: "no-store" }).catch(function () {}); } catch (e) {} }, ' + EVERY_MS + ');';
    try {
      var worker = new Worker(URL.createObjectURL(new Blob([src], { type: 'text/javascript' })));
      worker.onerror = function () {
        worker.terminate();
        pageTimer(url);
      };
    } catch (e) {
      pageTimer(url);
    }
  }

  return { start: start };
})();
