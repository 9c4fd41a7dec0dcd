/* Prints the body of an /api/docx request for the full Word kit of the
 * largest hunt (12 full stations, 8 teams, a 24-letter secret code, every
 * text at its limit), for build/docx_bench to read on its standard input.
 *
 *   node bench/docx_doc.js | build/docx_bench
 */
'use strict';
const { load } = require('../tests/js/load.js');

const { KitDoc } = load();

const { largestHunt } = require('./largest_hunt.js');

const d = largestHunt();
process.stdout.write(JSON.stringify({ name: d.title, doc: KitDoc.kitDoc(d) }));
