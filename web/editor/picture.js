/* Pictures of the places: taking one for a station or the treasure from a
 * file, by dragging it onto the card or by pasting it, and making it small
 * enough to travel with the hunt.
 *
 * shrink(file) decodes the picture with its orientation applied, scales its
 * longer side to at most MAX_SIDE pixels and encodes it as JPEG, lowering the
 * quality step by step until the address fits Core.MAXLEN.pic; a PNG is kept
 * where it comes out smaller. A JPEG or PNG that is already small enough and
 * carries no metadata (a photo's place and time, its orientation) is kept as
 * it is. A file that is not a picture, or one the browser cannot decode,
 * gives a Hebrew message and changes nothing.
 *
 * The picture is written into the station object it was taken for, wherever
 * that station stands by then, and the card's picture slot is redrawn in
 * place, so the caret and the other cards stay as they are.
 */
var Picture = (function (C, Core, B, E, View) {
  'use strict';

  var MAX_SIDE = 640;
  var QUALITY = [0.86, 0.78, 0.7, 0.62, 0.54, 0.46, 0.38, 0.3];
  var SMALLER = 0.8; // the next size tried when even the lowest quality is too long
  var NOT_PICTURE = 'הקובץ הזה אינו תמונה. בחרו קובץ תמונה, למשל JPEG או PNG.';
  var CANNOT_OPEN = 'אי אפשר לפתוח את התמונה הזאת. שמרו אותה כ-JPEG או PNG ונסו שוב.';
  var TOO_LARGE = 'התמונה הזאת גדולה מדי ואי אפשר להקטין אותה. נסו תמונה אחרת.';

  /* ---- Making a picture small ---- */

  function fail(message) {
    return Promise.reject(new Error(message));
  }

  function bytesOf(blob) {
    return blob.arrayBuffer().then(function (b) {
      return new Uint8Array(b);
    });
  }

  function startsWith(b, sig) {
    for (var i = 0; i < sig.length; i++) if (b[i] !== sig[i]) return false;
    return true;
  }

  var JPEG = [0xff, 0xd8, 0xff];
  var PNG = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

  // The kind of picture the bytes are ("jpeg", "png"), whatever the file's name says.
  function kindOf(b) {
    if (startsWith(b, JPEG)) return 'jpeg';
    if (startsWith(b, PNG)) return 'png';
    return '';
  }

  // Whether a JPEG or PNG holds more than its pixels: EXIF or XMP (APP1) in a JPEG, eXIf,
  // tEXt, iTXt or zTXt in a PNG. Such a picture is encoded again, which drops them.
  function hasMeta(b, kind) {
    var at;
    if (kind === 'jpeg') {
      at = 2;
      while (at + 4 <= b.length && b[at] === 0xff) {
        var m = b[at + 1];
        if (m === 0xda || m === 0xd9) return false;
        if (m === 0xe1) return true;
        at += 2 + ((b[at + 2] << 8) | b[at + 3]);
      }
      return true; // a JPEG this walk cannot follow is not kept as it is
    }
    at = 8;
    while (at + 8 <= b.length) {
      var len = ((b[at] << 24) >>> 0) + (b[at + 1] << 16) + (b[at + 2] << 8) + b[at + 3];
      var type = String.fromCharCode(b[at + 4], b[at + 5], b[at + 6], b[at + 7]);
      if (type === 'IDAT' || type === 'IEND') return false;
      if (/^(eXIf|tEXt|iTXt|zTXt)$/.test(type)) return true;
      at += 12 + len;
    }
    return true;
  }

  function dataAddress(kind, b) {
    var s = '';
    for (var i = 0; i < b.length; i += 0x8000) s += String.fromCharCode.apply(null, b.subarray(i, i + 0x8000));
    return 'data:image/' + kind + ';base64,' + btoa(s);
  }

  function canvasOf(w, h) {
    var c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    return c;
  }

  // The picture at w x h, from the decoded bitmap (the browser's own high-quality
  // scaling, else a canvas's).
  function scaled(bitmap, w, h) {
    if (bitmap.width === w && bitmap.height === h) return Promise.resolve(bitmap);
    return createImageBitmap(bitmap, { resizeWidth: w, resizeHeight: h, resizeQuality: 'high' }).catch(function () {
      var c = canvasOf(w, h);
      var g = c.getContext('2d');
      g.imageSmoothingQuality = 'high';
      g.drawImage(bitmap, 0, 0, w, h);
      return c;
    });
  }

  // The shortest fitting address of the picture at one size: JPEG on white (a
  // transparent part would turn black), at the highest quality that fits; PNG when the
  // source may be a drawing or have transparency and its address is shorter.
  function encodeAt(img, w, h, tryPNG) {
    var c = canvasOf(w, h);
    var g = c.getContext('2d');
    g.fillStyle = '#fff';
    g.fillRect(0, 0, w, h);
    g.drawImage(img, 0, 0, w, h);
    var best = '';
    for (var i = 0; i < QUALITY.length; i++) {
      var jpeg = c.toDataURL('image/jpeg', QUALITY[i]);
      if (jpeg.length <= Core.MAXLEN.pic) {
        best = jpeg;
        break;
      }
    }
    if (tryPNG) {
      var p = canvasOf(w, h);
      p.getContext('2d').drawImage(img, 0, 0, w, h);
      var png = p.toDataURL('image/png');
      if (png.length <= Core.MAXLEN.pic && (!best || png.length < best.length)) best = png;
    }
    return best;
  }

  // Encodes the decoded picture, smaller and smaller until it fits.
  function encode(bitmap, tryPNG) {
    var k = Math.min(1, MAX_SIDE / Math.max(bitmap.width, bitmap.height));
    function attempt() {
      var w = Math.max(1, Math.round(bitmap.width * k));
      var h = Math.max(1, Math.round(bitmap.height * k));
      return scaled(bitmap, w, h).then(function (img) {
        var url = encodeAt(img, w, h, tryPNG);
        if (img !== bitmap && img.close) img.close();
        if (url) return url;
        if (Math.max(w, h) <= 16) return fail(TOO_LARGE);
        k *= SMALLER;
        return attempt();
      });
    }
    return attempt();
  }

  // A picture's data address that fits the record (Core.MAXLEN.pic), from a file or
  // any other blob. Rejects with an Error whose message is for the person.
  function shrink(blob) {
    if (!blob || typeof blob.arrayBuffer !== 'function') return fail(NOT_PICTURE);
    return bytesOf(blob).then(function (b) {
      var kind = kindOf(b);
      return createImageBitmap(blob, { imageOrientation: 'from-image' }).then(function (bitmap) {
        var w = bitmap.width;
        var h = bitmap.height;
        if (kind && Math.max(w, h) <= MAX_SIDE && !hasMeta(b, kind)) {
          var same = dataAddress(kind, b);
          if (same.length <= Core.MAXLEN.pic && Core.normalize({ treasure: { pic: same } }).treasure.pic === same) {
            bitmap.close();
            return same;
          }
        }
        return encode(bitmap, kind !== 'jpeg').then(function (url) {
          bitmap.close();
          return url;
        }, function (e) {
          bitmap.close();
          throw e;
        });
      }, function () {
        var looksLike = kind || /^image\//.test(blob.type || '') || /\.(heic|heif|avif|webp|bmp|gif|tiff?)$/i.test(blob.name || '');
        return fail(looksLike ? CANNOT_OPEN : NOT_PICTURE);
      });
    });
  }

  /* ---- Taking a picture for a card ---- */

  var chooser = null; // the one file chooser, with the slot it was opened for
  var chosenFor = null;

  // The record a slot's key names in the hunt now: a station object, or the treasure.
  function target(key) {
    var d = E.hunt();
    return key === 't' ? d.treasure : d.stations[Number(key)] || null;
  }

  // Where that object stands now ("t", an index), or null when it is gone.
  function keyOf(obj) {
    var d = E.hunt();
    if (obj === d.treasure) return 't';
    var i = d.stations.indexOf(obj);
    return i >= 0 ? String(i) : null;
  }

  function slot(key) {
    return document.querySelector('.pic[data-pic="' + key + '"]');
  }

  // Redraws one slot in place; the focus goes to its button named by `focus` ("add",
  // "del") when given.
  function redraw(key, focus) {
    var old = slot(key);
    var obj = target(key);
    if (!old || !obj) return;
    old.outerHTML = View.picSlot(obj.pic, key);
    if (focus) {
      var b = document.querySelector('[data-pic-' + focus + '="' + key + '"]');
      if (b) b.focus();
    }
  }

  function whose(key) {
    return key === 't' ? 'למטמון' : 'לתחנה ' + (Number(key) + 1);
  }

  // Takes a file for the slot `key`: the picture goes to the object that the key names
  // now, even if the stations move meanwhile; a hunt replaced meanwhile takes nothing.
  function take(key, file) {
    var obj = target(key);
    if (!obj) return Promise.resolve();
    var hunt = E.hunt();
    var box = slot(key);
    if (box) box.classList.add('wait');
    return shrink(file).then(function (url) {
      var at = E.hunt() === hunt ? keyOf(obj) : null;
      if (at === null) return;
      obj.pic = url;
      E.update(false);
      redraw(at, 'add');
      B.toast('התמונה נוספה ' + whose(at) + '.');
    }, function (e) {
      var s = slot(key);
      if (s) s.classList.remove('wait');
      B.toast(e.message, null, true);
    });
  }

  function remove(key) {
    var obj = target(key);
    if (!obj || !obj.pic) return;
    var hunt = E.hunt();
    var was = obj.pic;
    obj.pic = '';
    E.update(false);
    redraw(key, 'add');
    B.toast('התמונה הוסרה.', [{
      label: '↩ להחזיר',
      run: function () {
        var at = E.hunt() === hunt ? keyOf(obj) : null;
        if (at === null) return;
        obj.pic = was;
        E.update(false);
        redraw(at, 'del');
      }
    }]);
  }

  function choose(key) {
    if (!chooser) {
      chooser = document.createElement('input');
      chooser.type = 'file';
      chooser.accept = 'image/*';
      chooser.hidden = true;
      chooser.id = 'picFile';
      chooser.addEventListener('change', function () {
        var f = chooser.files && chooser.files[0];
        var key = chosenFor;
        chooser.value = '';
        if (f && key !== null) take(key, f);
      });
      document.body.appendChild(chooser);
    }
    chosenFor = key;
    chooser.click();
  }

  // The slot key of the card an element is in, or null.
  function cardKey(el) {
    var card = el && el.closest ? el.closest('.st') : null;
    if (!card) return null;
    if (card.classList.contains('tre')) return 't';
    var m = /^st(\d+)$/.exec(card.id);
    return m ? m[1] : null;
  }

  function onClick(e) {
    var b = e.target.closest && e.target.closest('[data-pic-add], [data-pic-del]');
    if (!b) return;
    if (b.hasAttribute('data-pic-add')) choose(b.getAttribute('data-pic-add'));
    else remove(b.getAttribute('data-pic-del'));
  }

  function hasFiles(e) {
    var types = e.dataTransfer ? e.dataTransfer.types : null;
    return !!types && Array.prototype.indexOf.call(types, 'Files') >= 0;
  }

  var lit = null; // the card that shows where a dragged file would go

  function light(card) {
    if (lit === card) return;
    if (lit) lit.classList.remove('drop');
    lit = card;
    if (lit) lit.classList.add('drop');
  }

  // A file dragged over the page never opens in the window in place of the editor; over a
  // card it is taken for that card.
  function onDragOver(e) {
    if (!hasFiles(e)) return;
    e.preventDefault();
    var key = cardKey(e.target);
    e.dataTransfer.dropEffect = key === null ? 'none' : 'copy';
    light(key === null ? null : e.target.closest('.st'));
  }

  function onDragLeave(e) {
    if (lit && (!e.relatedTarget || !lit.contains(e.relatedTarget))) light(null);
  }

  function onDrop(e) {
    if (!hasFiles(e)) return;
    e.preventDefault();
    light(null);
    var key = cardKey(e.target);
    var f = e.dataTransfer.files[0];
    if (key !== null && f) take(key, f);
  }

  // A pasted file goes to the card that holds the focus. Text is left to the field that has
  // the focus, also when a picture of it comes along (a spreadsheet copies its cells both
  // ways).
  function onPaste(e) {
    var data = e.clipboardData;
    var files = data ? data.files : null;
    if (!files || !files.length) return;
    var at = document.activeElement;
    var typing = at && (at.tagName === 'TEXTAREA' || (at.tagName === 'INPUT' && at.type === 'text'));
    if (typing && data.getData('text/plain').trim()) return;
    var key = cardKey(at);
    e.preventDefault();
    if (key === null) {
      B.toast('כדי להדביק תמונה, לחצו קודם על התחנה שלה או על המטמון.', null, true);
      return;
    }
    take(key, files[0]);
  }

  document.addEventListener('click', onClick);
  document.addEventListener('dragover', onDragOver);
  document.addEventListener('dragleave', onDragLeave);
  document.addEventListener('drop', onDrop);
  document.addEventListener('paste', onPaste);

  return { shrink: shrink, take: take, MAX_SIDE: MAX_SIDE };
})(Common, Core, Base, Editor, View);
