/* The editor's sample hunt (Hanukkah at home: three teams, six stations, a
 * secret code), as a fixture for the Word kit's tests and benchmark. The
 * seed is fixed so that the codes are the same on every run. Run directly,
 * it prints the body of an /api/docx request for the sample's full Word kit. */
'use strict';

const { editorSample } = require('./load.js');

function sampleHunt() {
  return editorSample(20261214);
}

module.exports = { sampleHunt };

// Run directly, prints the body of an /api/docx request for the sample's full Word kit.
if (require.main === module) {
  const { load } = require('./load.js');
  const { KitDoc } = load();
  const d = sampleHunt();
  process.stdout.write(JSON.stringify({ name: d.title, doc: KitDoc.kitDoc(d) }));
}
