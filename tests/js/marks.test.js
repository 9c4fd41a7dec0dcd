/* Team marks, from the real scripts: eight different outlines by team index, drawn in the
 * team's colour and never from a font, and the symbol the Word kit writes for each. */
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { load } = require('./load.js');

const { Core, Marks } = load();

// The outline of a mark: its markup without colour or size.
function outline(svg) {
  return svg.replace(/fill="#[^"]*"/, '').replace(/width="[^"]*"|height="[^"]*"/g, '').replace(/data-shape="\d"/, '');
}

test('eight teams have eight different outlines, and the ninth index wraps to the first', () => {
  const marks = Core.TEAM_COLORS.map((c, i) => Marks.teamMark(i, '#000000', 20));
  assert.equal(new Set(marks.map(outline)).size, 8);
  assert.equal(outline(Marks.teamMark(8, '#123456')), outline(marks[0]));
  assert.equal(outline(Marks.teamMark(-1, '#123456')), outline(marks[7]));
  const symbols = [0, 1, 2, 3, 4, 5, 6, 7].map(Marks.teamSymbol);
  assert.deepEqual(symbols, ['●', '▲', '■', '◆', '★', '✚', '⬟', '⬢']);
  assert.equal(new Set([0, 1, 2, 3, 4, 5, 6, 7].map(Marks.shapeName)).size, 8);
});

test('a mark is an SVG picture with no text, in the team colour, hidden from screen readers', () => {
  const cases = [
    [0, '#e94f4f', 16, '#e94f4f', '16'],
    [5, '#ABCDEF', 28, '#ABCDEF', '28'],
    [2, 'red" onload="x', undefined, '#888888', '16'],
  ];
  for (const [i, color, size, fill, px] of cases) {
    const svg = Marks.teamMark(i, color, size);
    assert.match(svg, /^<svg [^>]*aria-hidden="true"/, svg);
    assert.ok(svg.includes(`<g fill="${fill}"`), svg);
    assert.ok(svg.includes(`width="${px}" height="${px}"`), svg);
    assert.ok(!/<text|onload/.test(svg), svg);
    assert.equal(svg.match(/data-shape="(\d)"/)[1], String(i));
  }
});
