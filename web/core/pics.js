/* Pictures in the kit: the pixel size of a station's picture, read from the
 * picture's own header, and the box it takes at most so many points or
 * millimetres wide and high with its shape kept.
 *
 * The printed kit lets the browser keep a picture's shape inside a fixed box;
 * the Word kit draws a picture at exactly the size it is given, so it needs
 * the shape before the document is written, without decoding the picture.
 * A picture is a JPEG or PNG data address that the record has already
 * checked (Core.normalize).
 */
var Pics = (function (C) {
  'use strict';

  var HEAD = /^data:image\/(jpeg|png);base64,/;

  function bytesOf(b64) {
    try {
      var s = atob(b64);
      var out = new Uint8Array(s.length);
      for (var i = 0; i < s.length; i++) out[i] = s.charCodeAt(i);
      return out;
    } catch (e) {
      return new Uint8Array(0);
    }
  }

  function u16(b, at) {
    return (b[at] << 8) | b[at + 1];
  }

  function u32(b, at) {
    return ((b[at] << 24) >>> 0) + (b[at + 1] << 16) + (b[at + 2] << 8) + b[at + 3];
  }

  // A PNG's size stands in its first chunk, IHDR.
  function pngSize(b) {
    if (b.length < 24 || b[12] !== 0x49 || b[13] !== 0x48 || b[14] !== 0x44 || b[15] !== 0x52) return null;
    return { w: u32(b, 16), h: u32(b, 20) };
  }

  // A JPEG's size stands in its start-of-frame segment (any of the SOF kinds),
  // found by walking the segments from the start.
  function jpegSize(b) {
    var at = 2;
    while (at + 9 < b.length) {
      if (b[at] !== 0xff) return null;
      var m = b[at + 1];
      if (m === 0xff) {
        at++;
        continue;
      }
      if (m === 0xd8 || m === 0x01 || (m >= 0xd0 && m <= 0xd7)) {
        at += 2;
        continue;
      }
      if (m >= 0xc0 && m <= 0xcf && m !== 0xc4 && m !== 0xc8 && m !== 0xcc) {
        return { w: u16(b, at + 7), h: u16(b, at + 5) };
      }
      at += 2 + u16(b, at + 2);
    }
    return null;
  }

  // { w, h } in pixels, or null when the picture's header cannot tell.
  function picSize(pic) {
    var m = HEAD.exec(C.str(pic, Infinity));
    if (!m) return null;
    var b = bytesOf(pic.slice(m[0].length));
    var size = m[1] === 'png' ? pngSize(b) : jpegSize(b);
    return size && size.w > 0 && size.h > 0 ? size : null;
  }

  // The largest box of the picture's shape within maxW by maxH, in whole
  // units; a picture whose size cannot be read takes the shape 4:3.
  function picBox(pic, maxW, maxH) {
    var s = picSize(pic) || { w: 4, h: 3 };
    var k = Math.min(maxW / s.w, maxH / s.h);
    return { w: Math.max(1, Math.floor(s.w * k)), h: Math.max(1, Math.floor(s.h * k)) };
  }

  return { picSize: picSize, picBox: picBox };
})(Common);
