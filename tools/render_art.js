/* Renders every design picture of Common.art at the sizes the program uses
 * most (40 and 150 px, plus 26 and 58) into one PNG per design background,
 * so a person can look at them. Uses the system's headless Chromium; the
 * pictures go to /tmp/art (or the folder given as the first argument).
 *
 *   node tools/render_art.js [outdir]
 */
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { load } = require('../tests/js/load.js');

const { Common } = load();
const out = process.argv[2] || '/tmp/art';
const browser = process.env.CHROMIUM || '/usr/bin/chromium';
fs.mkdirSync(out, { recursive: true });

// One row per design: the picture on its dark base and on white paper.
function page() {
  const rows = Object.keys(Common.THEMES).map((key) => {
    const t = Common.THEMES[key];
    const pics = [26, 40, 58, 150].map((s) => Common.art(key, s)).join('');
    return `<div class="row"><div class="tile" style="background:${t.b}">${pics}</div>` +
      `<div class="tile" style="background:#fff">${pics}</div><span>${key}</span></div>`;
  });
  return `<!doctype html><meta charset="utf-8"><style>
body{margin:8px;font:14px sans-serif;background:#ccc}
.row{display:flex;align-items:center;gap:8px;margin-bottom:6px}
.tile{display:flex;align-items:flex-end;gap:10px;padding:8px;border-radius:8px}
</style>${rows.join('')}`;
}

const html = path.join(out, 'art.html');
const png = path.join(out, 'art.png');
fs.writeFileSync(html, page());
execFileSync(browser, ['--headless=new', '--no-sandbox', '--disable-gpu', '--hide-scrollbars',
  `--screenshot=${png}`, '--window-size=1000,1050', `file://${html}`], { stdio: 'ignore' });
console.log(png);
