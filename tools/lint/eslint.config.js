/* The linter's rules for the tree's JavaScript: ESLint's recommended rules, single quotes
 * and lines of at most 160 columns everywhere. The page scripts under web/ are classic
 * browser scripts: each declares one object that the scripts after it on a page take as
 * a parameter, so those objects (read from the files web/scripts.json lists) are the
 * globals they may name. Tests, benchmarks and tools are Node.js modules.
 *
 *   make lint-js
 */
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const js = require('@eslint/js');
const globals = require('globals');

const ROOT = path.join(__dirname, '..', '..');
const SCRIPTS = require('../../web/scripts.json');

// The object each page script declares, as a global the others may read.
const pageObjects = {};
for (const file of new Set(Object.values(SCRIPTS).filter(Array.isArray).flat())) {
  const m = /^var (\w+) = /m.exec(fs.readFileSync(path.join(ROOT, 'web', file), 'utf8'));
  if (m) pageObjects[m[1]] = 'readonly';
}

const style = {
  quotes: ['error', 'single', { avoidEscape: true }],
  'max-len': ['error', { code: 160, ignoreUrls: true }],
};

module.exports = [
  { ignores: ['**/node_modules/**', 'build/**', 'build-*/**'] },
  js.configs.recommended,
  {
    files: ['web/**/*.js'],
    languageOptions: {
      ecmaVersion: 2020,
      sourceType: 'script',
      globals: { ...globals.browser, ...pageObjects },
    },
    rules: {
      ...style,
      // A script's own object is used by the scripts after it, and is a global of the others.
      'no-unused-vars': ['error', { vars: 'local', args: 'none', caughtErrors: 'none' }],
      'no-redeclare': ['error', { builtinGlobals: false }],
    },
  },
  {
    files: ['tests/**/*.js', 'bench/**/*.js', 'tools/**/*.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'commonjs',
      // Functions that a test or benchmark runs inside a page see the page's globals.
      // What the pages themselves define: the game's data, the checker tests put in, pictures.
      globals: { ...globals.node, ...globals.browser, ...pageObjects, DATA: 'readonly', axe: 'readonly', fixtures: 'readonly' },
    },
    rules: {
      ...style,
      'no-unused-vars': ['error', { args: 'none', caughtErrors: 'none' }],
    },
  },
];
