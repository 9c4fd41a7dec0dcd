/* The page scripts and their list (web/scripts.json), which the program joins into its
 * pages at the templates' group placeholders and the tests load: every file the list names
 * exists; each file declares one object, takes the objects it uses as parameters and adds
 * nothing to them; and every page has each file's parameters from files before it. */
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { SCRIPTS } = require('./load.js');

const WEB = path.join(__dirname, '..', '..', 'web');
const GROUPS = Object.keys(SCRIPTS).filter((g) => Array.isArray(SCRIPTS[g]));
const FILES = [...new Set(GROUPS.flatMap((g) => SCRIPTS[g]))];
const TEMPLATES = ['game/game.html', 'editor/editor.html', 'kit/kit.html'];

// The code of a script with its comments, strings and regular expressions blanked out,
// so that a name in a comment or a text is not taken for a use.
function codeOnly(src) {
  let out = '';
  let last = '';
  for (let i = 0; i < src.length;) {
    const c = src[i];
    const d = src[i + 1];
    let end = i + 1;
    if (c === '/' && d === '/') {
      end = src.indexOf('\n', i);
      if (end < 0) end = src.length;
    } else if (c === '/' && d === '*') {
      end = src.indexOf('*/', i + 2) + 2;
    } else if (c === "'" || c === '"' || c === '`') {
      while (src[end] !== c) end += src[end] === '\\' ? 2 : 1;
      end++;
    } else if (c === '/' && ('(,=:[!&|?{};+-*%<>~^'.includes(last) || /\breturn\s*$/.test(out))) {
      for (let inClass = false; inClass || src[end] !== '/'; end++) {
        if (src[end] === '\\') end++;
        else if (src[end] === '[') inClass = true;
        else if (src[end] === ']') inClass = false;
      }
      end++;
      while (/[a-z]/.test(src[end])) end++;
    } else {
      out += c;
      if (!/\s/.test(c)) last = c;
      i = end;
      continue;
    }
    out += c === '/' && (d === '/' || d === '*') ? ' ' : '0';
    last = '0';
    i = end;
  }
  return out;
}

function names(list) {
  return list.split(',').map((s) => s.trim()).filter(Boolean);
}

// Each file as { name, params, args, body }, or null when its shape is another.
const PARSED = Object.fromEntries(FILES.map((f) => {
  const code = codeOnly(fs.readFileSync(path.join(WEB, f), 'utf8'));
  const m = /^\s*var (\w+) = \(function \(([^)]*)\) \{([\s\S]*)\}\)\(([^)]*)\);\s*$/.exec(code);
  return [f, m && { name: m[1], params: names(m[2]), body: m[3], args: names(m[4]) }];
}));
const OWNER = Object.fromEntries(FILES.filter((f) => PARSED[f]).map((f) => [PARSED[f].name, f]));

test('the script list names existing files, each once in its group, shared scripts first', () => {
  for (const g of GROUPS) {
    for (const f of SCRIPTS[g]) assert.ok(fs.existsSync(path.join(WEB, f)), f);
    assert.equal(new Set(SCRIPTS[g]).size, SCRIPTS[g].length, g);
  }
  assert.deepEqual(SCRIPTS.core.slice(0, 3), ['shell/common.js', 'core/phrases.js', 'core/core.js']);
});

test('each file declares one object of its own and takes what it uses as parameters', () => {
  for (const f of FILES) {
    const p = PARSED[f];
    assert.ok(p, `${f}: one "var Name = (function (deps) { ... })(deps);" and nothing else`);
    assert.equal(OWNER[p.name], f, `${p.name} is declared by one file`);
    assert.equal(p.params.length, p.args.length, `${f}: a parameter for each dependency`);
    for (const a of p.args) assert.ok(OWNER[a] && a !== p.name, `${f} takes ${a}, another file's object`);
    for (const other of Object.keys(OWNER)) {
      if (other === p.name || p.params.includes(other)) continue;
      assert.doesNotMatch(p.body, new RegExp(`(^|[^\\w.$])${other}\\b`), `${f} uses ${other} without taking it`);
    }
    for (const q of p.params) {
      const write = new RegExp(`(^|[^\\w.$])${q}(\\.\\w+|\\[[^\\]]*\\])\\s*([-+*/]?=(?!=)|\\+\\+|--)`);
      assert.doesNotMatch(p.body, write, `${f} adds to or changes ${q}`);
      assert.doesNotMatch(p.body, new RegExp(`Object\\.(assign|defineProperty)\\(${q}\\b`), `${f} adds to ${q}`);
    }
  }
});

test('the templates take groups at their placeholders, each file after what it takes', () => {
  const used = new Set();
  for (const t of TEMPLATES) {
    const html = fs.readFileSync(path.join(WEB, t), 'utf8');
    assert.doesNotMatch(html, /\.js\b/, `${t} names no script file`);
    const groups = [...html.matchAll(/__([A-Z]+)JS__/g)].map((m) => m[1].toLowerCase());
    assert.ok(groups.length, t);
    const have = new Set();
    for (const g of groups) {
      assert.ok(GROUPS.includes(g), `${t}: ${g} is a group of the list`);
      used.add(g);
      for (const f of SCRIPTS[g]) {
        for (const a of PARSED[f].args) assert.ok(have.has(a), `${t}: ${f} comes after ${a}`);
        have.add(PARSED[f].name);
      }
    }
  }
  assert.deepEqual(GROUPS.filter((g) => !used.has(g)), [], 'every group is on some page');
});
