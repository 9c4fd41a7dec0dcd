// Reading a printed PDF back through poppler's tools, in a way that holds across their
// releases: pages are found by the text they carry (pdftotext), never by their place from the
// end, and the paint of a page's drawing (pdftocairo -svg) is read in whatever form the
// tool writes it: style properties or attributes, rgb() in percent or in 0-255, #hex.
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');

// The text of each page, with the invisible direction marks that pdftotext may put around
// right-to-left runs taken out.
function pageTexts(pdf) {
  const text = execFileSync('pdftotext', ['-enc', 'UTF-8', pdf, '-']).toString();
  const pages = text.split('\f');
  pages.pop(); // after the last form feed
  return pages.map((p) => p.replace(/[\u200e\u200f\u202a-\u202e\u2066-\u2069]/g, ''));
}

// The 1-based numbers of the pages whose text holds `words`, as written or in the visual
// (reversed) order that some releases give right-to-left text in.
function pagesWith(pdf, words) {
  const reversed = [...words].reverse().join('');
  return pageTexts(pdf).map((t, i) => (t.includes(words) || t.includes(reversed) ? i + 1 : 0)).filter(Boolean);
}

// A colour as #rrggbb from any of the forms an SVG writer uses; null for none, url(), etc.
function hexColour(value) {
  const v = value.trim().toLowerCase();
  let m = /^#([0-9a-f]{6})$/.exec(v);
  if (m) return '#' + m[1];
  m = /^#([0-9a-f]{3})$/.exec(v);
  if (m) return '#' + [...m[1]].map((d) => d + d).join('');
  m = /^rgb\(\s*([-.0-9]+)(%?)\s*,\s*([-.0-9]+)(%?)\s*,\s*([-.0-9]+)(%?)\s*\)$/.exec(v);
  if (!m) return null;
  const channel = (n, pct) => Math.max(0, Math.min(255, Math.round(pct ? (Number(n) * 255) / 100 : Number(n))));
  return '#' + [[m[1], m[2]], [m[3], m[4]], [m[5], m[6]]].map(([n, p]) => channel(n, p).toString(16).padStart(2, '0')).join('');
}

// The paint properties of every element of an SVG text: fill, stroke, stroke-width and
// stroke-linejoin, from its style and its attributes alike (a style wins, as in CSS).
function svgPaints(svg) {
  const names = ['fill', 'stroke', 'stroke-width', 'stroke-linejoin'];
  const out = [];
  for (const [, attrs] of svg.matchAll(/<[a-zA-Z][\w:-]*((?:\s+[\w:-]+\s*=\s*(?:"[^"]*"|'[^']*'))*)\s*\/?>/g)) {
    const props = {};
    for (const [, name, , value] of attrs.matchAll(/([\w:-]+)\s*=\s*("|')(.*?)\2/g)) {
      if (names.includes(name)) props[name] = value;
      if (name === 'style') {
        for (const decl of value.split(';')) {
          const at = decl.indexOf(':');
          const key = decl.slice(0, at).trim();
          if (at > 0 && names.includes(key)) props[key] = decl.slice(at + 1).trim();
        }
      }
    }
    if (Object.keys(props).length) out.push(props);
  }
  return out;
}

// The paints of one page of a PDF, drawn by pdftocairo into an SVG file beside it.
function pagePaints(pdf, n) {
  const out = `${pdf}.${n}.svg`;
  execFileSync('pdftocairo', ['-svg', '-f', String(n), '-l', String(n), pdf, out]);
  return svgPaints(fs.readFileSync(out, 'utf8'));
}

// True when two #rrggbb colours differ by at most `slack` in each channel (the tools round).
function near(a, b, slack = 2) {
  if (!a || !b) return false;
  return [1, 3, 5].every((k) => Math.abs(parseInt(a.substr(k, 2), 16) - parseInt(b.substr(k, 2), 16)) <= slack);
}

module.exports = { pageTexts, pagesWith, hexColour, svgPaints, pagePaints, near };
