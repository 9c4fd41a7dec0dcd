// No box, border or rule of a printed kit page is cut at the page's edge. The printer (the
// browser's print layout, which the PDF output and the print window share) clips each page
// at its content area, rounded to its own pixels; a line that reaches that edge loses its
// outer side. Each part of the edge hunts is printed to PDF by Chromium, rendered by
// poppler, and the pixel rows and columns on the content area's four edges must hold no
// ink: whatever is drawn there touches or crosses the edge.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startHunt, launchBrowser, waitFor } = require('./harness');
const { EDGE_HUNTS } = require('./kit_hunts');

const DPI = 150;
const MM = DPI / 25.4;
// A4 with the kit's page margins: 12 mm above and at the sides, 15 mm below.
const EDGES = { left: 12 * MM, right: 198 * MM, top: 12 * MM, bottom: 282 * MM };
// Darker than this is ink: every border and rule the kit draws (#ccc is the lightest), not
// the pale paper tints of the signs and panels.
const INK = 215;
const PARTS = ['guide', 'signs', 'clues', 'sheets', 'treasure'];
const HUNTS = ['sample', 'paper mode', 'one station', 'code 24', 'all together, phone', 'all together, paper', 'largest hunt'];

async function pdfOf(browser, hunt, data, part) {
  const before = hunt.windows().length;
  const res = await hunt.api('/api/print', { data, parts: [part] });
  assert.equal(res.status, 200);
  const address = await waitFor(() => hunt.windows()[before], 'a kit window');
  const page = await browser.newPage();
  await page.goto(address.replace('auto=1&', ''));
  const pdf = await page.pdf({ preferCSSPageSize: true, printBackground: true });
  await page.close();
  return pdf;
}

// A binary greyscale PGM (P5, 8 bits) as { w, h, px }.
function readPGM(file) {
  const buf = fs.readFileSync(file);
  const head = /^P5\s+(\d+)\s+(\d+)\s+(\d+)\s/.exec(buf.subarray(0, 64).toString('latin1'));
  return { w: Number(head[1]), h: Number(head[2]), px: buf.subarray(head[0].length) };
}

// The edges of the content area on which something is drawn, as "right at y 40 mm".
function inkOnEdges(img) {
  const hits = [];
  const at = (x, y) => img.px[y * img.w + x];
  const y0 = Math.ceil(EDGES.top);
  const y1 = Math.floor(EDGES.bottom);
  const x0 = Math.ceil(EDGES.left);
  const x1 = Math.floor(EDGES.right);
  // The pixel holding the edge and its neighbour inside.
  const cols = { left: [Math.floor(EDGES.left), Math.floor(EDGES.left) + 1], right: [Math.floor(EDGES.right), Math.floor(EDGES.right) - 1] };
  const rows = { top: [Math.floor(EDGES.top), Math.floor(EDGES.top) + 1], bottom: [Math.floor(EDGES.bottom), Math.floor(EDGES.bottom) - 1] };
  for (const [side, xs] of Object.entries(cols)) {
    for (let y = y0; y <= y1; y++) {
      if (xs.some((x) => at(x, y) < INK)) { hits.push(`${side} at y ${(y / MM).toFixed(1)} mm`); break; }
    }
  }
  for (const [side, ys] of Object.entries(rows)) {
    for (let x = x0; x <= x1; x++) {
      if (ys.some((y) => at(x, y) < INK)) { hits.push(`${side} at x ${(x / MM).toFixed(1)} mm`); break; }
    }
  }
  return hits;
}

test('no drawn line of any kit page touches the page\'s printable edge', async (t) => {
  const hunt = await startHunt();
  const browser = await launchBrowser();
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'hunt-edges-'));
  t.after(async () => { await browser.close(); await hunt.stop(); fs.rmSync(tmp, { recursive: true, force: true }); });
  // The program ends itself when no window has asked it anything for a while; rendering the
  // largest kits takes longer than that, so a kit window stays open throughout.
  const keep = await browser.newPage();
  await keep.goto((await (async () => {
    const before = hunt.windows().length;
    await hunt.api('/api/print', { data: EDGE_HUNTS[0][1], parts: ['treasure'] });
    return waitFor(() => hunt.windows()[before], 'a kit window');
  })()).replace('auto=1&', ''));

  for (const name of HUNTS) {
    await t.test(name, async () => {
      const data = EDGE_HUNTS.find((h) => h[0] === name)[1];
      const bad = [];
      for (const part of PARTS) {
        const file = path.join(tmp, `${part}.pdf`);
        fs.writeFileSync(file, await pdfOf(browser, hunt, data, part));
        const prefix = path.join(tmp, part);
        execFileSync('pdftoppm', ['-r', String(DPI), '-gray', file, prefix]);
        const pages = fs.readdirSync(tmp).filter((f) => f.startsWith(part + '-') && f.endsWith('.pgm')).sort();
        assert.ok(pages.length > 0, `${part}: pages rendered`);
        for (const [i, f] of pages.entries()) {
          for (const hit of inkOnEdges(readPGM(path.join(tmp, f)))) bad.push(`${part} page ${i + 1}: ${hit}`);
          fs.rmSync(path.join(tmp, f));
        }
      }
      assert.deepEqual(bad, []);
    });
  }
});
