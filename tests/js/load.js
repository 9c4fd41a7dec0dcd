/* Loads the real page scripts the way the host serves them: the core group (Common,
 * Phrases, Core, the team marks and the finish codes) and the kit group joined by line
 * feeds, run as one classic script in a fresh context that has only what a browser page
 * offers them (the language's built-ins plus TextEncoder/TextDecoder and atob/btoa). */
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const ROOT = path.join(__dirname, '..', '..');
// The program's own list of the page scripts and their order.
const SCRIPTS = require('../../web/scripts.json');
const FILES = [...SCRIPTS.core, ...SCRIPTS.kit].map((f) => `web/${f}`);

// The joined text exactly as the host puts it at __COREJS__ and __KITJS__, with the site's
// host that the build's default setting gives in the kit's credit line.
function source() {
  return FILES.map((f) => fs.readFileSync(path.join(ROOT, f), 'utf8')).join('\n')
    .replace('__SITEHOST__', 'tovrel.example');
}

// A fresh page: returns the object each script declares (Common, Phrases, Core, Marks,
// Finish, Pics, KitFit, KitStyle, Kit, KitDoc) and the context. `extra` adds globals, for
// example a Math whose random is under the test's control.
function load(extra) {
  const context = vm.createContext({ TextEncoder, TextDecoder, atob, btoa, ...extra });
  const before = new Set(Object.keys(context));
  vm.runInContext(source(), context, { filename: 'core-scripts.js' });
  const added = Object.keys(context).filter((k) => !before.has(k));
  return { ...Object.fromEntries(added.map((k) => [k, context[k]])), context };
}

// Objects made inside the context have that context's prototypes, which
// strict deep equality would see as different; compare their JSON form.
function plain(v) {
  return v === undefined ? undefined : JSON.parse(JSON.stringify(v));
}

// The editor's own sample hunt (web/editor/sample.js run in a loaded page), with its seed
// fixed so that the station codes are the same on every run.
function editorSample(seed) {
  const { context } = load();
  vm.runInContext(fs.readFileSync(path.join(ROOT, 'web/editor/sample.js'), 'utf8'), context);
  return { ...plain(vm.runInContext('SAMPLE()', context)), seed };
}

// The editor's library of ready hunts (web/editor/ready.js run in a loaded page), each
// with the seed `seed` + its place in the list when a seed is given.
function readyHunts(seed) {
  const { context } = load();
  vm.runInContext(fs.readFileSync(path.join(ROOT, 'web/editor/ready.js'), 'utf8'), context);
  const list = plain(vm.runInContext('READY().map((r) => r.hunt)', context));
  return seed === undefined ? list : list.map((d, i) => ({ ...d, seed: seed + i }));
}

module.exports = { load, source, plain, editorSample, readyHunts, SCRIPTS };
