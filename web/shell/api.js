/* Api: calls of the program's JSON API from a window that holds the token.
 *
 * Every call carries the token in X-Token and JSON as its content type; it is a GET
 * without a body and a POST with one. A call made as the window closes asks for
 * `keepalive`, so that it outlives the page; the browser refuses such a request over
 * 64 KiB, and then it goes as a plain request, which usually still leaves before the page
 * is gone. Failures are Hebrew sentences meant for the person.
 */
var Api = (function () {
  'use strict';

  var GONE = 'התוכנה לא עונה. אולי היא נסגרה? פתחו אותה שוב.';
  var FAILED = 'משהו לא הצליח. נסו שוב.';
  var KEEPALIVE_MAX = 65536;

  function parse(raw) {
    try {
      return JSON.parse(raw);
    } catch (e) {
      return {};
    }
  }

  // The fetch options of one call; opts.keepalive asks for a request that outlives the page.
  function request(token, body, opts) {
    var init = { method: 'GET', headers: { 'X-Token': token, 'Content-Type': 'application/json' } };
    if (body !== undefined) {
      init.method = 'POST';
      init.body = JSON.stringify(body);
    }
    if (opts && opts.keepalive && new Blob([init.body || '']).size <= KEEPALIVE_MAX) init.keepalive = true;
    return init;
  }

  function send(path, init) {
    try {
      return fetch(path, init);
    } catch (e) {
      if (!init.keepalive) return Promise.reject(e);
      delete init.keepalive;
      return fetch(path, init);
    }
  }

  // A caller bound to the token: call(path, body, opts) gives a promise of the parsed
  // answer (an empty object when the body isn't JSON), or fails with the program's own
  // message, or one of the two fixed ones when it gave none or is gone.
  function make(token) {
    return function call(path, body, opts) {
      // The request leaves at once, not in a later turn: a call made as the page goes
      // would otherwise never leave.
      var sent;
      try {
        sent = send(path, request(token, body, opts));
      } catch (e) {
        sent = Promise.reject(e);
      }
      return sent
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
          var msg = got.data && typeof got.data.error === 'string' ? got.data.error : '';
          throw new Error(msg || FAILED);
        });
    };
  }

  return { make: make, request: request };
})();
