// Pictures for the picture tests and benchmark, made in the page by canvas (no binary files
// in the tree). Each maker runs inside a page through page.evaluate, so it must be
// self-contained; `makers` is its source.
'use strict';

// Runs in the page: defines window.fixtures, whose members give Files.
function install() {
  function canvas(w, h) {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    return c;
  }
  const blobOf = (c, type, q) => new Promise((r) => c.toBlob(r, type, q));

  // A photo-like picture: colour gradients under fine noise, which JPEG keeps expensive.
  function photo(w, h) {
    const c = canvas(w, h);
    const g = c.getContext('2d');
    const img = g.createImageData(w, h);
    const px = img.data;
    let seed = 12345;
    for (let i = 0, n = w * h; i < n; i++) {
      seed = (seed * 1103515245 + 12345) & 0x7fffffff;
      const noise = (seed >> 16) & 63;
      const x = i % w;
      const y = (i / w) | 0;
      px[i * 4] = (x * 255 / w + noise) & 255;
      px[i * 4 + 1] = (y * 255 / h + noise) & 255;
      px[i * 4 + 2] = ((x + y) * 128 / (w + h) + noise * 2) & 255;
      px[i * 4 + 3] = 255;
    }
    g.putImageData(img, 0, 0);
    return c;
  }

  // An EXIF segment (APP1) that holds one tag, the orientation.
  function exifOrientation(o) {
    const b = [0xff, 0xe1, 0, 34, 0x45, 0x78, 0x69, 0x66, 0, 0, 0x4d, 0x4d, 0, 0x2a, 0, 0, 0, 8, 0, 1,
      0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, o, 0, 0, 0, 0, 0, 0];
    return new Uint8Array(b);
  }

  // A JPEG stored w x h, its left half red and right half blue, tagged with orientation
  // 6: shown turned a quarter clockwise, h wide and w high, red on top.
  async function rotated(w, h) {
    const c = canvas(w, h);
    const g = c.getContext('2d');
    g.fillStyle = '#f00';
    g.fillRect(0, 0, w / 2, h);
    g.fillStyle = '#00f';
    g.fillRect(w / 2, 0, w / 2, h);
    const jpeg = new Uint8Array(await (await blobOf(c, 'image/jpeg', 0.9)).arrayBuffer());
    const out = new Uint8Array(jpeg.length + 36);
    out.set(jpeg.subarray(0, 2), 0);
    out.set(exifOrientation(6), 2);
    out.set(jpeg.subarray(2), 38);
    return new File([out], 'turned.jpg', { type: 'image/jpeg' });
  }

  // A PNG whose left half is transparent and right half a red disc on clear ground.
  async function transparent(w, h) {
    const c = canvas(w, h);
    const g = c.getContext('2d');
    g.fillStyle = '#d22';
    g.beginPath();
    g.arc(w * 0.75, h / 2, h / 3, 0, 2 * Math.PI);
    g.fill();
    return new File([await blobOf(c, 'image/png')], 'clear.png', { type: 'image/png' });
  }

  async function bigPhoto(w, h) {
    return new File([await blobOf(photo(w, h), 'image/jpeg', 0.95)], 'photo.jpg', { type: 'image/jpeg' });
  }

  async function smallPng(w, h) {
    const c = canvas(w, h);
    const g = c.getContext('2d');
    g.fillStyle = '#2a6';
    g.fillRect(0, 0, w, h);
    g.fillStyle = '#fff';
    g.fillRect(w / 4, h / 4, w / 2, h / 2);
    return new File([await blobOf(c, 'image/png')], 'small.png', { type: 'image/png' });
  }

  async function addressOf(file) {
    return new Promise((r) => {
      const fr = new FileReader();
      fr.onload = () => r(fr.result);
      fr.readAsDataURL(file);
    });
  }

  // What a result is: its size as decoded and the colour of a few of its pixels.
  async function look(url, points) {
    const bmp = await createImageBitmap(await (await fetch(url)).blob());
    const c = canvas(bmp.width, bmp.height);
    const g = c.getContext('2d');
    g.drawImage(bmp, 0, 0);
    const at = (fx, fy) => Array.from(g.getImageData(Math.floor(fx * (bmp.width - 1)), Math.floor(fy * (bmp.height - 1)), 1, 1).data);
    return { w: bmp.width, h: bmp.height, px: (points || []).map(([x, y]) => at(x, y)) };
  }

  window.fixtures = { bigPhoto, rotated, transparent, smallPng, photo, blobOf, addressOf, look };
}

module.exports = { install };
