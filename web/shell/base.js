var TOKEN = "__TOKEN__";
/* Base: the shared services of a program window that carries the dialogs block.
 *
 * It calls the program's JSON API with the window's token, shows the message strip and the
 * busy layer, opens and closes dialogs and gives the focus back, asks for confirmation,
 * keeps the program alive while the window lives, shows the about dialog with the first-run
 * terms, checks for a new version and fills the news strip. The first statement above keeps
 * its exact form: a second copy of the program reads the token out of the page by it.
 *
 * The script runs once as the page loads and attaches its handlers then, so the dialogs
 * block stands earlier in the page. Every text that comes from the program or the site is
 * set as plain text, never as markup.
 */
var Base = (function () {
  "use strict";

  var SITE = "__SITE__";
  var GONE = "התוכנה לא עונה. אולי היא נסגרה? פתחו אותה שוב.";
  var FAILED = "משהו לא הצליח. נסו שוב.";
  var ALIVE_MS = 5000;

  var toastTimer = null; // the pending hide of the message strip
  var lastFocus = []; // what had the focus when each open dialog was opened
  var news = null; // the last answer of /api/news; the strip consumes its ads
  var downOnBackdrop = null; // the overlay a press started on, if any

  function $(id) {
    return document.getElementById(id);
  }

  function text(v) {
    return Common.str(v, Infinity);
  }

  function ignore() {}

  /* ---- API ---- */

  // GET without a body, POST with one. Fails with a Hebrew message meant for the person:
  // the program's own, or one of the two fixed ones when the program gave none or is gone.
  function api(path, body) {
    var init = { method: "GET", headers: { "X-Token": TOKEN, "Content-Type": "application/json" } };
    if (body !== undefined) {
      init.method = "POST";
      init.body = JSON.stringify(body);
    }
    return fetch(path, init)
      .then(function (res) {
        return res.text().then(function (raw) {
          return { ok: res.ok, data: parse(raw) };
        });
      })
      .catch(function () {
        throw new Error(GONE);
      })
      .then(function (got) {
        if (got.ok) return got.data;
        var msg = got.data && typeof got.data.error === "string" ? got.data.error : "";
        throw new Error(msg || FAILED);
      });
  }

  function parse(raw) {
    try {
      return JSON.parse(raw);
    } catch (e) {
      return {};
    }
  }

  function link(url) {
    api("/api/link", { url: url }).catch(ignore);
  }

  /* ---- Message strip and busy layer ---- */

  // One message at a time: a new one replaces the text, the buttons and the time of the old.
  function toast(msg, buttons, bad) {
    $("toastText").textContent = text(msg);
    var row = $("toastBtns");
    row.textContent = "";
    var list = Array.isArray(buttons) ? buttons : [];
    list.forEach(function (b) {
      row.appendChild(button("btn", text(b && b.label), function () {
        hideToast();
        if (b && typeof b.run === "function") b.run();
      }));
    });
    var strip = $("toast");
    strip.classList.toggle("bad", !!bad);
    strip.hidden = false;
    clearTimeout(toastTimer);
    toastTimer = setTimeout(hideToast, list.length ? 12000 : 5000);
  }

  function hideToast() {
    clearTimeout(toastTimer);
    toastTimer = null;
    $("toast").hidden = true;
  }

  // Shows the layer with the text; an empty text hides it and resets the text.
  function busy(msg) {
    var words = text(msg);
    $("busyText").textContent = words || "רגע...";
    $("busy").hidden = !words;
  }

  function button(cls, label, run) {
    var b = document.createElement("button");
    b.type = "button";
    b.className = cls;
    b.textContent = label;
    b.addEventListener("click", run);
    return b;
  }

  /* ---- Dialogs ---- */

  function shown(el) {
    return el.getClientRects().length > 0;
  }

  // The first field or button (not an x) that can take the focus, else the first button.
  function firstControl(overlay) {
    var all = Array.prototype.slice.call(overlay.querySelectorAll("input, textarea, select, button"));
    var usable = all.filter(function (el) {
      return !el.disabled && shown(el);
    });
    var fields = usable.filter(function (el) {
      return el.type !== "hidden" && !(el.tagName === "BUTTON" && el.classList.contains("x"));
    });
    if (fields.length) return fields[0];
    var buttons = usable.filter(function (el) {
      return el.tagName === "BUTTON";
    });
    return buttons[0] || null;
  }

  function open(id) {
    var overlay = $(id);
    if (!overlay) return;
    lastFocus.push(document.activeElement);
    overlay.hidden = false;
    var target = firstControl(overlay);
    setTimeout(function () {
      if (target && !overlay.hidden) target.focus();
    }, 30);
  }

  function close(id) {
    var overlay = $(id);
    if (!overlay || overlay.hidden) return;
    overlay.hidden = true;
    var back = lastFocus.pop();
    if (back && back.isConnected && typeof back.focus === "function") back.focus();
  }

  // The shown overlay that lies last in the document is the one on top.
  function topOverlay() {
    var open = document.querySelectorAll(".overlay:not([hidden])");
    return open.length ? open[open.length - 1] : null;
  }

  // The run may also come third, in place of the label.
  function ask(title, msg, yes, run) {
    if (typeof yes === "function" && run === undefined) {
      run = yes;
      yes = "";
    }
    $("askTitle").textContent = text(title);
    $("askText").textContent = text(msg);
    var yesBtn = $("askYes");
    yesBtn.textContent = text(yes) || "כן";
    yesBtn.onclick = function () {
      close("askDlg");
      if (typeof run === "function") run();
    };
    open("askDlg");
  }

  /* ---- Global rules ---- */

  function onClick(e) {
    var t = e.target;
    if (!(t instanceof Element)) return;
    var closer = t.closest("[data-close]");
    if (closer) {
      close(closer.getAttribute("data-close"));
      return;
    }
    // A press that began inside the box and ended on the backdrop (selecting text) is no
    // click outside.
    if (t.classList.contains("overlay") && t === downOnBackdrop) {
      if (t.id !== "about") close(t.id);
      return;
    }
    var a = t.closest("a[href]");
    if (a && a.getAttribute("href").indexOf("https://") === 0) {
      e.preventDefault();
      link(a.href);
    }
  }

  function onKey(e) {
    if (e.key === "Escape") onEscape(e);
    else if (e.key === "Tab") keepTabInside(e);
  }

  function onEscape(e) {
    var top = topOverlay();
    if (top && !(top.id === "about" && !$("firstRun").hidden)) {
      close(top.id);
      e.preventDefault();
    } else if (!$("toast").hidden) {
      hideToast();
    }
  }

  // A modal dialog keeps Tab and Shift+Tab among its own controls.
  function keepTabInside(e) {
    var top = topOverlay();
    if (!top) return;
    var items = Array.prototype.slice.call(top.querySelectorAll(
      "a[href], button, input, select, textarea, [tabindex]:not([tabindex='-1'])"))
      .filter(function (el) {
        return !el.disabled && shown(el) && !(el.type === "radio" && !el.checked && el.name);
      });
    if (!items.length) return;
    var first = items[0];
    var last = items[items.length - 1];
    var at = document.activeElement;
    var inside = top.contains(at);
    if (e.shiftKey && (!inside || at === first)) {
      e.preventDefault();
      last.focus();
    } else if (!e.shiftKey && (!inside || at === last)) {
      e.preventDefault();
      first.focus();
    }
  }

  /* ---- About dialog and the update check ---- */

  function showAbout(first) {
    $("firstRun").hidden = !first;
    $("aboutX").hidden = !!first;
    open("about");
  }

  // Quiet when the window starts (only a newer version is told), loud from the about dialog.
  function checkUpdates(quiet) {
    var out = $("updText");
    if (!quiet) {
      out.textContent = "בודקים...";
      out.hidden = false;
    }
    return api("/api/news")
      .then(function (got) {
        news = got;
        if (!quiet) out.textContent = updateText(got);
        if (got.newer) offerDownload(got, quiet, out);
        showAd();
      })
      .catch(function () {
        if (!quiet) out.textContent = "לא הצלחנו לבדוק עכשיו.";
      });
  }

  function updateText(got) {
    if (got.error) return "לא הצלחנו לבדוק עכשיו. אולי אין חיבור לאינטרנט.";
    if (!got.newer) return "יש לכם את הגרסה החדשה ביותר.";
    var notes = text(got.notes);
    return "יש גרסה חדשה: " + text(got.latest) + (notes ? ". " + notes : "");
  }

  function offerDownload(got, quiet, out) {
    var go = function () {
      link(text(got.url));
    };
    if (quiet) {
      toast("יש גרסה חדשה של התוכנה (" + text(got.latest) + "). העבודות השמורות יישארו.",
        [{ label: "⬇ להורדה", run: go }]);
    } else {
      out.appendChild(document.createElement("br"));
      out.appendChild(button("btn btn--gold", "⬇ להורדת הגרסה החדשה", go));
    }
  }

  // Shows the first announcement not yet closed in the page's news strip, if it has one.
  function showAd() {
    var strip = $("news");
    if (!strip) return;
    var ads = news && Array.isArray(news.ads) ? news.ads : [];
    if (!ads.length) {
      strip.hidden = true;
      return;
    }
    var entry = ads[0];
    var ad = entry && typeof entry === "object" ? entry : {};
    strip.textContent = "";
    var sign = document.createElement("span");
    sign.className = "sign";
    sign.setAttribute("aria-hidden", "true");
    sign.textContent = "📣";
    strip.appendChild(sign);
    strip.appendChild(adText(ad));
    if (ad.link) {
      strip.appendChild(button("btn btn--gold", text(ad.label) || "לפרטים", function () {
        link(text(ad.link));
      }));
    }
    var x = button("x", "×", function () {
      api("/api/adseen", { id: ad.id }).catch(ignore);
      // A check that answered meanwhile brought a new list: take this one out of that.
      var list = news && Array.isArray(news.ads) ? news.ads : [];
      var at = list.indexOf(entry);
      if (at >= 0) list.splice(at, 1);
      showAd();
    });
    x.setAttribute("aria-label", "סגירת ההודעה");
    strip.appendChild(x);
    strip.hidden = false;
  }

  function adText(ad) {
    var p = document.createElement("p");
    var title = text(ad.title);
    if (title) {
      var b = document.createElement("b");
      b.textContent = title;
      p.appendChild(b);
      p.appendChild(document.createTextNode(" "));
    }
    p.appendChild(document.createTextNode(text(ad.text)));
    return p;
  }

  /* ---- Window start-up ---- */

  // /alive every five seconds for as long as the page lives. The requests go from a dedicated
  // worker: the browser slows the timers of a page hidden for some minutes to about one
  // wake-up a minute, slower than the host waits before it ends the program, and a worker's
  // timers are not slowed that way. Without workers the page's own timer does the work.
  function keepAlive() {
    var url = location.origin + "/alive";
    var pageTimer = function () {
      setInterval(function () {
        fetch(url, { cache: "no-store" }).catch(ignore);
      }, ALIVE_MS);
    };
    var src = "setInterval(function () { fetch(" + JSON.stringify(url) + ", { cache: \"no-store\" })" +
      ".catch(function () {}); }, " + ALIVE_MS + ");";
    try {
      var worker = new Worker(URL.createObjectURL(new Blob([src], { type: "text/javascript" })));
      worker.onerror = function () {
        worker.terminate();
        pageTimer();
      };
    } catch (e) {
      pageTimer();
    }
  }

  // Resolves with the window state of /api/state, after opening the first-run terms when
  // they were never accepted; fails with the API's message when the state can't be had.
  function start(aboutText, onReady) {
    $("aboutText").textContent = text(aboutText);
    keepAlive();
    return api("/api/state").then(function (state) {
      $("startBtn").onclick = function () {
        api("/api/accept", {}).catch(ignore);
        close("about");
        if (onReady && typeof onReady.firstRunDone === "function") onReady.firstRunDone();
      };
      if (!state || !state.prefs || state.prefs.accepted !== true) showAbout(true);
      setTimeout(function () {
        checkUpdates(true);
      }, 1500);
      return state;
    });
  }

  /* ---- Handlers, attached once as the page loads ---- */

  document.addEventListener("pointerdown", function (e) {
    downOnBackdrop = e.target instanceof Element && e.target.classList.contains("overlay") ? e.target : null;
  }, true);
  document.addEventListener("click", onClick);
  document.addEventListener("keydown", onKey);
  $("toastX").addEventListener("click", hideToast);
  $("aboutX").addEventListener("click", function () {
    close("about");
  });
  $("agree").addEventListener("change", function () {
    $("startBtn").disabled = !$("agree").checked;
  });
  $("siteBtn").addEventListener("click", function () {
    link(SITE);
  });
  $("updBtn").addEventListener("click", function () {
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
})();
