/* Common: the helpers every page of the program shares with the hunt core.
 *
 * The designs with their colours and pictures, safe text for markup, bounded
 * readers of text and numbers, a steady seeded random generator, new seeds,
 * the packed form in which a hunt travels inside pages and phone files, a
 * and a small builder of Word runs (the Hebrew built around typed texts is
 * Phrases', the script after this one). It is a classic script defining one object,
 * made once when the page loads; the host places Phrases and Core right after it. It uses
 * only what every browser offers (JSON, TextEncoder/TextDecoder, atob/btoa)
 * and touches no page element, so it also runs in a phone file with no
 * program behind it. Everything here is pure except newSeed, which draws from
 * Math.random, and R, which fills in the record it is given.
 *
 * Results must stay the same across versions: a code printed on a sign is
 * computed again on a phone from the same seed, and a phone file made today
 * must unpack with tomorrow's script.
 */
var Common = (function () {
  'use strict';

  // The designs, in the order the editor's picker shows them.
  var THEMES = {
    chanukah: { name: 'חנוכה', a: '#f0c04f', b: '#0b1d49', c: '#1a4fc4', ink: '#0b1d49', paper: '#fffaf0' },
    purim: { name: 'פורים', a: '#ff8a3d', b: '#3b0f5c', c: '#8e2bd1', ink: '#3b0f5c', paper: '#fff7f2' },
    pesach: { name: 'פסח', a: '#d9a441', b: '#5a1020', c: '#a3263c', ink: '#5a1020', paper: '#fffaf3' },
    torah: { name: 'תורה ופרשה', a: '#e6c27a', b: '#2a1b0e', c: '#7a4a1f', ink: '#2a1b0e', paper: '#fffbf3' },
    kids: { name: 'ילדים', a: '#ffd23f', b: '#0d3b66', c: '#ee4266', ink: '#0d3b66', paper: '#fffdf2' },
    general: { name: 'כללי', a: '#38d39f', b: '#06283d', c: '#1363a8', ink: '#06283d', paper: '#f6fbff' }
  };

  // The text form of any value; null and undefined read as empty. A value
  // that cannot be turned into text (an object without a prototype) also
  // reads as empty, so the readers below never throw.
  function text(v) {
    if (v === null || v === undefined) return '';
    try {
      return String(v);
    } catch (e) {
      return '';
    }
  }

  var ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

  // Text safe inside markup and inside quoted attribute values.
  function esc(s) {
    return text(s).replace(/[&<>"']/g, function (ch) {
      return ESCAPES[ch];
    });
  }

  // Text of at most max UTF-16 code units, the unit of an input's maxlength.
  // A cut that would split a character outside the Basic Multilingual Plane drops
  // its first half too: a lone half shows as a broken glyph wherever the text goes.
  function str(v, max) {
    var s = text(v);
    if (s.length <= max) return s;
    var end = max;
    var last = s.charCodeAt(end - 1);
    if (end > 0 && last >= 0xd800 && last < 0xdc00) end -= 1;
    return s.slice(0, end);
  }

  // The leading base-10 integer of the value's text form, moved into
  // [lo, hi]; def unchanged when the text starts with no integer.
  function int(v, lo, hi, def) {
    var m = /^\s*([+-]?\d+)/.exec(text(v));
    if (!m) return def;
    var n = parseInt(m[1], 10);
    return n < lo ? lo : n > hi ? hi : n;
  }

  // The published Mulberry32 generator: each call gives the next number in
  // [0, 1). The seed is taken to 32 bits as the engine does (-1 is 2^32 - 1,
  // fractions are cut) and 0 counts as 1. Codes on printed signs come from
  // these numbers, so this must never change.
  function rng(seed) {
    var a = seed >>> 0 || 1;
    return function () {
      a = (a + 0x6d2b79f5) >>> 0;
      var t = a;
      t = Math.imul(t ^ (t >>> 15), t | 1);
      t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
      return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
  }

  // A fresh seed from 1 to 2147483647.
  function newSeed() {
    return Math.floor(Math.random() * 2147483647) + 1;
  }

  // The packed form only keeps answers from being read at a glance in a
  // game file; it is no protection and carries no check. The key prefix is
  // fixed for good: every packed hunt ever written depends on it.
  var KEY_PREFIX = 'shofar-';

  var encoder = null;
  var decoder = null;

  function keyCodes(kind, n) {
    var key = KEY_PREFIX + text(kind) + '-' + text(n);
    var codes = new Array(key.length);
    for (var i = 0; i < key.length; i++) codes[i] = key.charCodeAt(i) & 0xff;
    return codes;
  }

  function scramble(bytes, key) {
    var k = key.length;
    for (var i = 0, j = 0; i < bytes.length; i++) {
      bytes[i] ^= key[j];
      if (++j === k) j = 0;
    }
    return bytes;
  }

  // btoa takes a byte string; build it in slices small enough for apply
  // (larger slices hit slower paths of the engines and their stack limits).
  function toBase64(bytes) {
    var s = '';
    for (var i = 0; i < bytes.length; i += 0x1000) {
      s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x1000));
    }
    return btoa(s);
  }

  function fromBase64(b64) {
    var s = atob(b64);
    var bytes = new Uint8Array(s.length);
    for (var i = 0; i < s.length; i++) bytes[i] = s.charCodeAt(i);
    return bytes;
  }

  // The packed form {packed, n} of a record; n is the JSON text's length in
  // UTF-16 code units and is also part of the key.
  function pack(d, kind) {
    var json = JSON.stringify(d);
    var n = json.length;
    if (!encoder) encoder = new TextEncoder();
    var bytes = scramble(encoder.encode(json), keyCodes(kind, n));
    return { packed: toBase64(bytes), n: n };
  }

  // The record inside a packed form. Anything without a non-empty `packed`
  // passes through unchanged, so a page takes plain and packed data alike.
  // Broken base64, bytes that are not UTF-8 and text that is not JSON throw.
  function unpack(p, kind) {
    if (p === null || p === undefined || !p.packed) return p;
    var bytes = scramble(fromBase64(p.packed), keyCodes(kind, p.n));
    if (!decoder) decoder = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
    return JSON.parse(decoder.decode(bytes));
  }

  /* The design pictures, drawn in a view box of 80 x 76 in the accent
   * colour alone: outlines of width 3 without fill, plus a few small filled
   * details. Each entry gives the outline markup and the filled markup. */

  // A teardrop flame whose tip is at (x, y).
  function flame(x, y) {
    var p = function (dx, dy) {
      return ' ' + (x + dx) + ' ' + (y + dy);
    };
    return 'M' + p(0, 0) + 'C' + p(2.6, 3.2) + p(2.6, 6.4) + p(0, 6.4) + 'C' + p(-2.6, 6.4) + p(-2.6, 3.2) + p(0, 0) + 'Z';
  }

  // A four-pointed sparkle centred on (x, y) with arms of length r.
  function sparkle(x, y, r) {
    var q = r * 0.22;
    return 'M' + x + ' ' + (y - r) + 'Q' + (x + q) + ' ' + (y - q) + ' ' + (x + r) + ' ' + y +
      'Q' + (x + q) + ' ' + (y + q) + ' ' + x + ' ' + (y + r) +
      'Q' + (x - q) + ' ' + (y + q) + ' ' + (x - r) + ' ' + y +
      'Q' + (x - q) + ' ' + (y - q) + ' ' + x + ' ' + (y - r) + 'Z';
  }

  function chanukahArt() {
    var lines = 'M28 70H52M40 70V32';
    var arcs = '';
    var flames = flame(40, 4);
    var candles = 'M40 14V32';
    for (var k = 1; k <= 4; k++) {
      var l = 40 - 7 * k;
      var r = 40 + 7 * k;
      arcs += 'M' + l + ' 32A' + 7 * k + ' ' + 7 * k + ' 0 0 0 ' + r + ' 32';
      candles += 'M' + l + ' 23V32M' + r + ' 23V32';
      flames += flame(l, 12) + flame(r, 12);
    }
    return {
      line: '<path d="' + lines + arcs + candles + '" stroke-linecap="round"/>',
      fill: '<path d="' + flames + '"/>'
    };
  }

  function purimArt() {
    var mask = 'M12 35C20 26 33 27 40 33C47 27 60 26 68 35C71 47 63 57 52 57C46 57 43 53 40 49' +
      'C37 53 34 57 28 57C17 57 9 47 12 35Z';
    var ribbons = 'M12 37C5 35 3 29 8 26C13 23 14 17 9 13C6 11 6 8 7 6' +
      'M68 37C75 35 77 29 72 26C67 23 66 17 71 13C74 11 74 8 73 6';
    return {
      line: '<path d="' + mask + ribbons + '" stroke-linejoin="round" stroke-linecap="round"/>' +
        '<circle cx="27" cy="43" r="6"/><circle cx="53" cy="43" r="6"/>',
      fill: '<circle cx="7" cy="5" r="3"/><circle cx="73" cy="5" r="3"/>'
    };
  }

  // A matzah: a square tilted by `turn` degrees about (x, y) with two holes.
  function matzah(x, y, turn) {
    var rot = ' transform="rotate(' + turn + ' ' + x + ' ' + y + ')"';
    var hole = function (hx) {
      return '<circle cx="' + hx + '" cy="' + y + '" r="1.8"/>';
    };
    return {
      line: '<rect x="' + (x - 9) + '" y="' + (y - 9) + '" width="18" height="18" rx="1.5"' + rot + '/>',
      fill: '<g' + rot + '>' + hole(x - 3) + hole(x + 3) + '</g>'
    };
  }

  function pesachArt() {
    var cup = 'M26 8H54C54 26 48 36 40 36C32 36 26 26 26 8ZM40 36V58M30 66C30 60 50 60 50 66Z';
    var left = matzah(12, 57, -8);
    var right = matzah(68, 57, 8);
    return {
      line: '<g stroke-linejoin="round"><path d="' + cup + '"/>' + left.line + right.line + '</g>' +
        '<path d="M27 20H53" stroke-width="2" stroke-linecap="round"/>',
      fill: left.fill + right.fill
    };
  }

  function torahArt() {
    var sheet = 'M18 14H62V62H18Z';
    var writing = 'M27 26H53M27 34H53M27 42H53M27 50H42';
    return {
      line: '<path d="' + sheet + '" stroke-linejoin="round"/>' +
        '<rect x="8" y="10" width="10" height="56" rx="5"/><rect x="62" y="10" width="10" height="56" rx="5"/>' +
        '<path d="' + writing + '" stroke-linecap="round"/>',
      fill: '<rect x="10" y="2" width="6" height="8" rx="2"/><rect x="10" y="66" width="6" height="8" rx="2"/>' +
        '<rect x="64" y="2" width="6" height="8" rx="2"/><rect x="64" y="66" width="6" height="8" rx="2"/>'
    };
  }

  // A five-pointed star centred on (cx, cy) with outer radius r.
  function star(cx, cy, r) {
    var d = '';
    for (var i = 0; i < 10; i++) {
      var rad = i % 2 ? r * 0.42 : r;
      var ang = Math.PI * (i / 5 - 0.5);
      d += (i ? 'L' : 'M') + round1(cx + rad * Math.cos(ang)) + ' ' + round1(cy + rad * Math.sin(ang));
    }
    return d + 'Z';
  }

  function round1(x) {
    return Math.round(x * 10) / 10;
  }

  function kidsArt() {
    var ball = 'M15 45C22 50 23 60 19 68M35 45C28 50 27 60 31 68';
    var cone = 'M62 26L49 70H75Z';
    var stripes = 'M55 49H69M52 60H72';
    return {
      line: '<circle cx="25" cy="55" r="14"/>' +
        '<path d="' + ball + cone + stripes + star(20, 17, 13) + '" stroke-linejoin="round" stroke-linecap="round"/>',
      fill: '<circle cx="62" cy="23" r="4"/>'
    };
  }

  function generalArt() {
    var glass = 'M33 52V48C33 42 22 38 22 27A18 18 0 1 1 58 27C58 38 47 42 47 48V52Z';
    var base = 'M33 58H47M36 64H44';
    var glint = 'M31 22A10 10 0 0 1 38 16';
    return {
      line: '<path d="' + glass + base + glint + '" stroke-linecap="round" stroke-linejoin="round"/>',
      fill: '<path d="' + sparkle(68, 12, 8) + sparkle(10, 40, 7) + '"/>'
    };
  }

  var DRAWINGS = {
    chanukah: chanukahArt,
    purim: purimArt,
    pesach: pesachArt,
    torah: torahArt,
    kids: kidsArt,
    general: generalArt
  };

  function has(obj, key) {
    return typeof key === 'string' && Object.prototype.hasOwnProperty.call(obj, key);
  }

  // The design's picture as SVG markup, size px wide (80 when 0 or absent)
  // and 0.95 x size high; an unknown key gives an empty picture that size.
  function art(theme, size) {
    var s = Number(size) || 80;
    var open = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 80 76" width="' + String(s) +
      '" height="' + String(s * 0.95) + '" aria-hidden="true">';
    if (!has(DRAWINGS, theme) || !has(THEMES, theme)) return open + '</svg>';
    var color = THEMES[theme].a;
    var pic = DRAWINGS[theme]();
    return open + '<g fill="none" stroke="' + color + '" stroke-width="3">' + pic.line + '</g>' +
      '<g fill="' + color + '">' + pic.fill + '</g></svg>';
  }

  // A run of a Word block: the options record o (a new one when absent)
  // with its text set, changed in place and given back.
  function R(t, o) {
    var run = o || {};
    run.text = text(t);
    return run;
  }

  return {
    THEMES: THEMES,
    esc: esc,
    str: str,
    int: int,
    rng: rng,
    newSeed: newSeed,
    pack: pack,
    unpack: unpack,
    art: art,
    R: R
  };
})();
