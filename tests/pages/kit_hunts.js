// Hunts at the edges of what the editor accepts, for the kit's paper tests: the sample,
// each maximum alone on top of it (easier hints and answers to choose among them), all of them together in both game modes, and one
// station. Long texts are made of wide Hebrew letters, so that they take as much paper as
// real text can.
'use strict';
const SAMPLE = require('../fixtures/sample_hunt.json');
const { largestHunt } = require('../../bench/largest_hunt');
// The record's own table of text limits, so these hunts follow it when a limit changes.
const { load, readyHunts } = require('../js/load.js');
const M = load().Core.MAXLEN;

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

// Four answers to choose, each at its limit and each its own.
function choices(max) {
  return ['א', 'ב', 'ג', 'ד'].map((l) => fill(l + ' ' + WIDE, max));
}

function all(mode) {
  const h = eight(twelve({ ...SAMPLE, mode, title: fill(WIDE, M.title), audience: fill(WIDE, M.audience), code: fill('שמצטפךםןא', M.code) }));
  return {
    ...withStations(h, (s, i) => ({
      place: fill(WIDE, M.place), clue: fill(WIDE, M.clue), task: fill(WIDE, M.task), hint: fill(WIDE, M.hint),
      ...(i % 2 ? { answer: '', choices: choices(M.choice) } : { answer: fill(WIDE, M.answer) }),
    })),
    teams: h.teams.map((t) => ({ ...t, name: fill(WIDE, M.team) })),
    treasure: { place: fill(WIDE, M.place), clue: fill(WIDE, M.clue), msg: fill(WIDE, M.msg), hint: fill(WIDE, M.hint) },
  };
}

// A picture on every station and on the treasure (a real PNG: the kit draws it in a box
// of its own size whatever the picture's).
const PIC = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';

function withPictures(h) {
  return { ...withStations(h, () => ({ pic: PIC })), treasure: { ...h.treasure, pic: PIC } };
}

// [name, hunt]; the largest hunt's texts also hold vowel points, quotes, a line break and emoji.
const EDGE_HUNTS = [
  ['sample', SAMPLE],
  ['paper mode', { ...SAMPLE, mode: 'paper' }],
  ['one station', { ...SAMPLE, stations: SAMPLE.stations.slice(0, 1) }],
  ['title 90', { ...SAMPLE, title: fill(WIDE, M.title), audience: fill(WIDE, M.audience) }],
  ['place 80', { ...withStations(SAMPLE, () => ({ place: fill(WIDE, M.place) })), treasure: { ...SAMPLE.treasure, place: fill(WIDE, M.place) } }],
  ['clue 400', { ...withStations(SAMPLE, () => ({ clue: fill(WIDE, M.clue) })), treasure: { ...SAMPLE.treasure, clue: fill(WIDE, M.clue) } }],
  ['task 400', withStations(SAMPLE, () => ({ task: fill(WIDE, M.task) }))],
  ['answer 120', withStations(SAMPLE, () => ({ answer: fill(WIDE, M.answer) }))],
  ['hint 200', { ...withStations(SAMPLE, () => ({ hint: fill(WIDE, M.hint) })), treasure: { ...SAMPLE.treasure, hint: fill(WIDE, M.hint) } }],
  ['choices 4 × 40 after task 400', withStations(SAMPLE, () => ({ task: fill(WIDE, M.task), answer: '', choices: choices(M.choice) }))],
  ['message 300', { ...SAMPLE, treasure: { ...SAMPLE.treasure, msg: fill(WIDE, M.msg) } }],
  ['code 24', { ...SAMPLE, code: fill('שמצטפךםןא', M.code) }],
  ['12 stations', twelve(SAMPLE)],
  ['8 teams', { ...eight(SAMPLE), teams: eight(SAMPLE).teams.map((t) => ({ ...t, name: fill(WIDE, M.team) })) }],
  ['all together, phone', all('phone')],
  ['all together, paper', all('paper')],
  ['largest hunt', largestHunt()],
  ['words longer than a line', {
    ...withStations(SAMPLE, (s, i) => ({
      place: 'ש'.repeat(M.place), clue: 'מ'.repeat(M.clue), task: 'ש'.repeat(M.task), answer: 'ם'.repeat(M.answer), hint: 'ש'.repeat(M.hint),
      choices: i % 2 ? ['ש', 'מ', 'צ', 'ט'].map((l) => l.repeat(M.choice)) : [],
    })),
    title: 'ש'.repeat(M.title), code: 'ש'.repeat(M.code), teams: [{ name: 'ש'.repeat(M.team) }, { name: 'ם'.repeat(M.team) }],
    treasure: { place: 'ש'.repeat(M.place), clue: 'מ'.repeat(M.clue), msg: 'ש'.repeat(M.msg) },
  }],
  ['pictures', withPictures(SAMPLE)],
  ['all together with pictures, phone', withPictures(all('phone'))],
  ['largest hunt with pictures, young', { ...withPictures(largestHunt()), young: true }],
  ['a line break after every word', {
    ...withStations(SAMPLE, () => ({ clue: fill('מים\n', M.clue), task: fill('שמש\n', M.task) })),
    treasure: { ...SAMPLE.treasure, msg: fill('כל\n', M.msg) },
  }],
];

// The ready hunts of the editor's library print whole as well: they are what most kits
// will be made of.
for (const d of readyHunts(31)) EDGE_HUNTS.push(['ready: ' + d.title, d]);

module.exports = { EDGE_HUNTS, fill };
