// Hunts at the edges of what the editor accepts, for the kit's paper tests: the sample,
// each maximum alone on top of it, all of them together in both game modes, and one
// station. Long texts are made of wide Hebrew letters, so that they take as much paper as
// real text can.
'use strict';
const SAMPLE = require('../fixtures/sample_hunt.json');
const { largestHunt } = require('../../bench/largest_hunt');

function fill(text, max) {
  return text.repeat(Math.ceil(max / text.length)).slice(0, max);
}

const WIDE = 'שמשון משמש שומר מים ';

function withStations(h, f) {
  return { ...h, stations: h.stations.map((s, i) => ({ ...s, ...f(s, i) })) };
}

function twelve(h) {
  const stations = Array.from({ length: 12 }, (_, i) => ({ ...h.stations[i % h.stations.length], place: 'מקום ' + (i + 1) }));
  return { ...h, stations };
}

function eight(h) {
  return { ...h, teams: Array.from({ length: 8 }, (_, i) => ({ name: 'קבוצה ' + (i + 1), color: '#' + String(i + 1).repeat(6) })) };
}

function all(mode) {
  const h = eight(twelve({ ...SAMPLE, mode, title: fill(WIDE, 90), audience: fill(WIDE, 90), code: fill('שמצטפךםןא', 24) }));
  return {
    ...withStations(h, () => ({ place: fill(WIDE, 80), clue: fill(WIDE, 400), task: fill(WIDE, 400), answer: fill(WIDE, 120) })),
    teams: h.teams.map((t) => ({ ...t, name: fill(WIDE, 40) })),
    treasure: { place: fill(WIDE, 80), clue: fill(WIDE, 400), msg: fill(WIDE, 300) },
  };
}

// [name, hunt]; the largest hunt's texts also hold vowel points, quotes, a line break and emoji.
const EDGE_HUNTS = [
  ['sample', SAMPLE],
  ['paper mode', { ...SAMPLE, mode: 'paper' }],
  ['one station', { ...SAMPLE, stations: SAMPLE.stations.slice(0, 1) }],
  ['title 90', { ...SAMPLE, title: fill(WIDE, 90), audience: fill(WIDE, 90) }],
  ['place 80', { ...withStations(SAMPLE, () => ({ place: fill(WIDE, 80) })), treasure: { ...SAMPLE.treasure, place: fill(WIDE, 80) } }],
  ['clue 400', { ...withStations(SAMPLE, () => ({ clue: fill(WIDE, 400) })), treasure: { ...SAMPLE.treasure, clue: fill(WIDE, 400) } }],
  ['task 400', withStations(SAMPLE, () => ({ task: fill(WIDE, 400) }))],
  ['answer 120', withStations(SAMPLE, () => ({ answer: fill(WIDE, 120) }))],
  ['message 300', { ...SAMPLE, treasure: { ...SAMPLE.treasure, msg: fill(WIDE, 300) } }],
  ['code 24', { ...SAMPLE, code: fill('שמצטפךםןא', 24) }],
  ['12 stations', twelve(SAMPLE)],
  ['8 teams', { ...eight(SAMPLE), teams: eight(SAMPLE).teams.map((t) => ({ ...t, name: fill(WIDE, 40) })) }],
  ['all together, phone', all('phone')],
  ['all together, paper', all('paper')],
  ['largest hunt', largestHunt()],
  ['words longer than a line', {
    ...withStations(SAMPLE, () => ({ place: 'ש'.repeat(80), clue: 'מ'.repeat(400), task: 'ש'.repeat(400), answer: 'ם'.repeat(120) })),
    title: 'ש'.repeat(90), code: 'ש'.repeat(24), teams: [{ name: 'ש'.repeat(40) }, { name: 'ם'.repeat(40) }],
    treasure: { place: 'ש'.repeat(80), clue: 'מ'.repeat(400), msg: 'ש'.repeat(300) },
  }],
  ['a line break after every word', {
    ...withStations(SAMPLE, () => ({ clue: fill('מים\n', 400), task: fill('שמש\n', 400) })),
    treasure: { ...SAMPLE.treasure, msg: fill('כל\n', 300) },
  }],
];

module.exports = { EDGE_HUNTS, fill };
