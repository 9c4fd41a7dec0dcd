/* Team marks: a shape for every team, so that teams are told apart without
 * colour (one boy in twelve cannot tell red from green, and a kit may come
 * out of a black-and-white printer).
 *
 * The shape belongs to the team's index: circle, triangle, square, diamond,
 * star, cross, pentagon, hexagon. Pages draw it as a small SVG picture, so
 * no font decides what it looks like; it is filled with the team's colour
 * and outlined in a dark line inside a light one, so it stands out on light
 * paper and on the dark screens alike, whatever colour the organiser picked,
 * and in greyscale every two marks still differ by outline. The Word kit, which has no pictures, writes the same shapes as
 * one symbol character in the team's colour.
 */
var Marks = (function () {
  'use strict';

  // Outlines on a 20 × 20 grid, by team index.
  var SHAPES = [
    { name: 'עיגול', sym: '●', svg: '<circle cx="10" cy="10" r="8.2"/>' },
    { name: 'משולש', sym: '▲', svg: '<path d="M10 1.6 19 17.8H1Z"/>' },
    { name: 'ריבוע', sym: '■', svg: '<rect x="2.4" y="2.4" width="15.2" height="15.2" rx="1"/>' },
    { name: 'מעוין', sym: '◆', svg: '<path d="M10 0.8 19.2 10 10 19.2 0.8 10Z"/>' },
    {
      name: 'כוכב',
      sym: '★',
      svg: '<path d="M10 0.8 12.4 7.1H19.2L13.7 11.1 15.8 17.6 10 13.6 4.2 17.6 6.3 11.1 0.8 7.1H7.6Z"/>'
    },
    { name: 'פלוס', sym: '✚', svg: '<path d="M7 1.5H13V7H18.5V13H13V18.5H7V13H1.5V7H7Z"/>' },
    { name: 'מחומש', sym: '⬟', svg: '<path d="M10 1 19 7.6 15.6 18.4H4.4L1 7.6Z"/>' },
    { name: 'משושה', sym: '⬢', svg: '<path d="M10 0.8 18 5.4V14.6L10 19.2 2 14.6V5.4Z"/>' }
  ];

  // The shape's row for any team index (indexes past the table wrap round).
  function row(i) {
    var n = Math.floor(Number(i) || 0);
    return ((n % SHAPES.length) + SHAPES.length) % SHAPES.length;
  }

  function shapeOf(i) {
    return SHAPES[row(i)];
  }

  // The markup of team i's mark: an SVG picture of `size` pixels (16 when
  // absent) filled with `color` (a validated team colour). It is hidden from
  // screen readers, since the team's name always stands beside it.
  function teamMark(i, color, size) {
    var s = size || 16;
    var fill = /^#[0-9a-fA-F]{6}$/.test(color) ? color : '#888888';
    return (
      '<svg class="tmark" data-shape="' + row(i) + '" viewBox="0 0 20 20" width="' + s +
      '" height="' + s + '" aria-hidden="true" focusable="false" style="flex:none;vertical-align:middle;overflow:visible">' +
      '<g fill="none" stroke="#fff" stroke-opacity=".85" stroke-width="3.4" stroke-linejoin="round">' + shapeOf(i).svg + '</g>' +
      '<g fill="' + fill + '" stroke="#15161c" stroke-width="1.6" stroke-linejoin="round">' + shapeOf(i).svg +
      '</g></svg>'
    );
  }

  // The symbol character of team i, for the Word kit.
  function teamSymbol(i) {
    return shapeOf(i).sym;
  }

  // The Hebrew name of team i's shape ("משולש"), for texts that explain it.
  function shapeName(i) {
    return shapeOf(i).name;
  }

  return { teamMark: teamMark, teamSymbol: teamSymbol, shapeName: shapeName };
})();
