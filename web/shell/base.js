/* Base: the shared services of a program window that carries the dialogs block.
 *
 * It calls the program's JSON API with the window's token, shows the message strip and the
 * busy layer, opens and closes dialogs and gives the focus back, asks for confirmation,
 * keeps the program alive while the window lives, shows the about dialog with the first-run
 * terms, checks for a new version and fills the news strip. The window's token and the
 * state it starts from come with the page, from Given.
 *
 * The window mechanics it shares with every other window (API calls, dialogs, the
 * keep-alive) come from Api, Modal and Alive, which stand before it in the page.
 *
 * The script runs once as the page loads and attaches its handlers then, so the dialogs
 * block stands earlier in the page. Every text that comes from the program or the site is
 * set as plain text, never as markup.
 */
var Base = (function (Common, Given, Api, Modal, Alive) {
  'use strict';

  var SITE = '__SITE__';

  var toastTimer = null; // the pending hide of the message strip
  var news = null; // the last answer of /api/news; the strip consumes its ads
  var busyFocus = null; // what had the focus when the busy layer came

  function $(id) {
    return document.getElementById(id);
  }

  function text(v) {
    return Common.str(v, Infinity);
  }

  function ignore() {}

  // api(path, body, opts): GET without a body, POST with one; opts.keepalive for a call
  // that must outlive the page. Fails with a Hebrew message meant for the person.
  var api = Api.make(Given.token);

  function link(url) {
    api('/api/link', { url: url }).catch(ignore);
  }

  /* ---- Message strip and busy layer ---- */

  // One message at a time: a new one replaces the text, the buttons and the time of the old.
  function toast(msg, buttons, bad) {
    $('toastText').textContent = text(msg);
    var row = $('toastBtns');
    row.textContent = '';
    var list = Array.isArray(buttons) ? buttons : [];
    list.forEach(function (b) {
      row.appendChild(button('btn', text(b && b.label), function () {
        hideToast();
        if (b && typeof b.run === 'function') b.run();
      }));
    });
    var strip = $('toast');
    strip.classList.toggle('bad', !!bad);
    strip.hidden = false;
    clearTimeout(toastTimer);
    toastTimer = setTimeout(hideToast, list.length ? 12000 : 5000);
  }

  function hideToast() {
    clearTimeout(toastTimer);
    toastTimer = null;
    $('toast').hidden = true;
  }

  // Shows the layer with the text; an empty text hides it and resets the text. While it is
  // shown the rest of the window is inert, so neither the pointer nor the keyboard can start
  // anything else, and the focus waits on the layer, which a screen reader announces; when
  // it goes, the focus returns to where it was.
  function busy(msg) {
    var words = text(msg);
    var layer = $('busy');
    $('busyText').textContent = words || 'רגע...';
    if (!words === layer.hidden) return;
    layer.hidden = !words;
    Array.prototype.forEach.call(document.body.children, function (el) {
      if (el !== layer && el.tagName !== 'SCRIPT') el.inert = !!words;
    });
    if (words) {
      busyFocus = document.activeElement;
      layer.firstElementChild.focus();
    } else if (busyFocus && busyFocus.isConnected && typeof busyFocus.focus === 'function') {
      busyFocus.focus();
      busyFocus = null;
    }
  }

  function button(cls, label, run) {
    var b = document.createElement('button');
    b.type = 'button';
    b.className = cls;
    b.textContent = label;
    b.addEventListener('click', run);
    return b;
  }

  /* ---- Dialogs ---- */

  // `first` optionally names the element that receives the focus (Modal.open).
  function open(id, first) {
    Modal.open(id, first);
  }

  function close(id) {
    Modal.close(id);
  }

  // The run may also come third, in place of the label.
  function ask(title, msg, yes, run) {
    if (typeof yes === 'function' && run === undefined) {
      run = yes;
      yes = '';
    }
    Modal.ask(text(title), text(msg), typeof run === 'function' ? run : ignore, text(yes));
  }

  /* ---- Global rules ---- */

  // Links to the site open in the person's own browser. A click on a closer belongs to
  // Modal alone.
  function onClick(e) {
    var t = e.target;
    if (!(t instanceof Element) || t.closest('[data-close]')) return;
    var a = t.closest('a[href]');
    if (a && a.getAttribute('href').indexOf('https://') === 0) {
      e.preventDefault();
      link(a.href);
    }
  }

  // The about dialog never closes by a click outside, and not by Escape during first run;
  // an Escape that closes no dialog hides the message strip.
  var dialogRules = {
    mayClose: function (overlay, how) {
      if (overlay.id !== 'about') return true;
      return how === 'escape' && $('firstRun').hidden;
    },
    onEscape: function () {
      if (!$('toast').hidden) hideToast();
    }
  };

  /* ---- About dialog and the update check ---- */

  function showAbout(first) {
    $('firstRun').hidden = !first;
    $('aboutX').hidden = !!first;
    open('about');
  }

  // Quiet when the window starts (only a newer version is told), loud from the about dialog.
  function checkUpdates(quiet) {
    var out = $('updText');
    if (!quiet) {
      out.textContent = 'בודקים...';
      out.hidden = false;
    }
    return api('/api/news')
      .then(function (got) {
        news = got;
        if (!quiet) out.textContent = updateText(got);
        if (got.newer) offerDownload(got, quiet, out);
        showAd();
      })
      .catch(function () {
        if (!quiet) out.textContent = 'לא הצלחנו לבדוק עכשיו.';
      });
  }

  function updateText(got) {
    if (got.error) return 'לא הצלחנו לבדוק עכשיו. אולי אין חיבור לאינטרנט.';
    if (!got.newer) return 'יש לכם את הגרסה החדשה ביותר.';
    var notes = text(got.notes);
    return 'יש גרסה חדשה: ' + text(got.latest) + (notes ? '. ' + notes : '');
  }

  function offerDownload(got, quiet, out) {
    var go = function () {
      link(text(got.url));
    };
    if (quiet) {
      toast('יש גרסה חדשה של התוכנה (' + text(got.latest) + '). העבודות השמורות יישארו.',
        [{ label: '⬇ להורדה', run: go }]);
    } else {
      out.appendChild(document.createElement('br'));
      out.appendChild(button('btn btn--gold', '⬇ להורדת הגרסה החדשה', go));
    }
  }

  // Shows the first announcement not yet closed in the page's news strip, if it has one.
  function showAd() {
    var strip = $('news');
    if (!strip) return;
    var ads = news && Array.isArray(news.ads) ? news.ads : [];
    if (!ads.length) {
      strip.hidden = true;
      return;
    }
    var entry = ads[0];
    var ad = entry && typeof entry === 'object' ? entry : {};
    strip.textContent = '';
    var sign = document.createElement('span');
    sign.className = 'sign';
    sign.setAttribute('aria-hidden', 'true');
    sign.textContent = '📣';
    strip.appendChild(sign);
    strip.appendChild(adText(ad));
    if (ad.link) {
      strip.appendChild(button('btn btn--gold', text(ad.label) || 'לפרטים', function () {
        link(text(ad.link));
      }));
    }
    var x = button('x', '×', function () {
      api('/api/adseen', { id: ad.id }).catch(ignore);
      // A check that answered meanwhile brought a new list: take this one out of that.
      var list = news && Array.isArray(news.ads) ? news.ads : [];
      var at = list.indexOf(entry);
      if (at >= 0) list.splice(at, 1);
      showAd();
    });
    x.setAttribute('aria-label', 'סגירת ההודעה');
    strip.appendChild(x);
    strip.hidden = false;
  }

  function adText(ad) {
    var p = document.createElement('p');
    var title = text(ad.title);
    if (title) {
      var b = document.createElement('b');
      b.textContent = title;
      p.appendChild(b);
      p.appendChild(document.createTextNode(' '));
    }
    p.appendChild(document.createTextNode(text(ad.text)));
    return p;
  }

  /* ---- Window start-up ---- */

  // Resolves with the window state, the page's own or else /api/state's, after opening the
  // first-run terms when they were never accepted; fails with the API's message when the
  // state can't be had.
  function start(aboutText, onReady) {
    $('aboutText').textContent = text(aboutText);
    Alive.start();
    var given = Given.state();
    return (given ? Promise.resolve(given) : api('/api/state')).then(function (state) {
      $('startBtn').onclick = function () {
        api('/api/accept', {}).catch(ignore);
        close('about');
        if (onReady && typeof onReady.firstRunDone === 'function') onReady.firstRunDone();
      };
      if (!state || !state.prefs || state.prefs.accepted !== true) showAbout(true);
      setTimeout(function () {
        checkUpdates(true);
      }, 1500);
      return state;
    });
  }

  /* ---- Handlers, attached once as the page loads ---- */

  Modal.install(dialogRules);
  document.addEventListener('click', onClick);
  $('toastX').addEventListener('click', hideToast);
  $('aboutX').addEventListener('click', function () {
    close('about');
  });
  $('agree').addEventListener('change', function () {
    $('startBtn').disabled = !$('agree').checked;
  });
  $('siteBtn').addEventListener('click', function () {
    link(SITE);
  });
  $('updBtn').addEventListener('click', function () {
    checkUpdates(false);
  });

  return {
    $: $,
    api: api,
    toast: toast,
    busy: busy,
    open: open,
    close: close,
    ask: ask,
    showAbout: showAbout,
    start: start
  };
})(Common, Given, Api, Modal, Alive);
