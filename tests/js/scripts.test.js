/* The list of page scripts (web/scripts.json), which the program joins into its pages and
 * the tests load: every file it names exists, no file is named twice, and the pages that
 * share Common and Core get them first. */
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { SCRIPTS } = require('./load.js');

test('the script list names existing files once each, shared scripts first', () => {
  const groups = ['core', 'kit', 'game', 'editor'];
  const all = groups.flatMap((g) => SCRIPTS[g]);
  for (const f of all) assert.ok(fs.existsSync(path.join(__dirname, '..', '..', 'web', f)), f);
  assert.equal(new Set(all).size, all.length);
  assert.deepEqual(SCRIPTS.core.slice(0, 3), ['shell/common.js', 'core/phrases.js', 'core/core.js']);
});
