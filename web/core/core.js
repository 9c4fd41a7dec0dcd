/* Core: the hunt record and the game logic that every window and output of
 * the program computes for itself.
 *
 * It defines the hunt record (a new one, and the repair of any value into a
 * valid one), the used stations, the packed form of a hunt, each team's route
 * and cards, the three-digit codes of the stations and the treasure, the
 * organiser's code, the letters of the secret code, the answer check, the problems the editor lists
 * and the one-line summary. The host places this script right after Common and
 * Phrases, which it relies on. Every function of the game logic is a pure function of
 * a normalised record, so the editor's preview, the printed kit, the Word kit
 * and the game on a phone agree: a code printed on a sign today is the code
 * the phone accepts tomorrow. None of it may change between versions.
 */
var Core = (function (C, P) {
  'use strict';

  var LIMITS = { stations: 12, teams: 8 };

  // The longest text of each field, in UTF-16 code units (the unit of an
  // input's maxlength). The editor writes every maxlength from this table and
  // the tests and benchmarks build their longest hunts from it, so a limit
  // changes here and nowhere else. `choice` is one answer to choose; `pic` is
  // a whole picture address.
  var MAXLEN = {
    title: 90,
    audience: 90,
    code: 24,
    team: 40,
    place: 80,
    clue: 400,
    task: 400,
    answer: 120,
    hint: 200,
    choice: 40,
    msg: 300,
    pic: 60000
  };

  // Whole minutes added to a team's time for help, and the number of answers
  // to choose from that a station may offer.
  var COSTS = { hintMin: { lo: 0, hi: 30, def: 5 }, skipMin: { lo: 0, hi: 60, def: 15 } };
  var CHOICES = { min: 2, max: 4 };

  // Indexed together: a team without a usable name or colour takes the row
  // of its position.
  var TEAM_COLORS = ['#e94f4f', '#2f7fe8', '#2bb673', '#f2a93b', '#9b59d6', '#18b4c4', '#e85fa8', '#8a7f6b'];
  var TEAM_NAMES = ['האדומים', 'הכחולים', 'הירוקים', 'הכתומים', 'הסגולים', 'התכלת', 'הוורודים', 'החומים'];

  var TREASURE_MSG = 'מצאתם את המטמון! כל הכבוד!';
  var MAX_SEED = 2147483647;
  var CODE_SALT = 0x2545f491;
  var ORG_SALT = 0x5bd1e995;

  /* ---- The hunt record ---- */

  function blankStation() {
    return { place: '', clue: '', task: '', answer: '', hint: '', choices: [], pic: '' };
  }

  function defaultTeam(i) {
    return { name: TEAM_NAMES[i], color: TEAM_COLORS[i] };
  }

  // A new hunt: a new object and a new random seed on every call.
  function blank() {
    return {
      v: 1,
      kind: 'hunt',
      title: '',
      audience: '',
      theme: 'general',
      mode: 'phone',
      order: 'rotate',
      code: '',
      seed: C.newSeed(),
      young: false,
      hintMin: COSTS.hintMin.def,
      skipMin: COSTS.skipMin.def,
      teams: [defaultTeam(0), defaultTeam(1)],
      stations: [blankStation(), blankStation(), blankStation(), blankStation()],
      treasure: { place: '', clue: '', msg: TREASURE_MSG, hint: '', pic: '' }
    };
  }

  // Common's guarded conversion: any value to text, never throwing (an object
  // whose toString fails reads as empty).
  function text(v) {
    return C.str(v, Infinity);
  }

  function isObject(v) {
    return v !== null && typeof v === 'object';
  }

  // Members are read only from real objects; anything else reads as empty.
  function record(v) {
    return isObject(v) ? v : {};
  }

  function isThemeKey(v) {
    return typeof v === 'string' && Object.prototype.hasOwnProperty.call(C.THEMES, v);
  }

  function teamColor(v, i) {
    return typeof v === 'string' && /^#[0-9a-fA-F]{6}$/.test(v) ? v : TEAM_COLORS[i];
  }

  function normTeams(list, fallback) {
    var src = Array.isArray(list) ? list : fallback;
    var teams = [];
    for (var i = 0; i < src.length && i < LIMITS.teams; i++) {
      var t = record(src[i]);
      teams.push({ name: C.str(t.name, MAXLEN.team) || TEAM_NAMES[i], color: teamColor(t.color, i) });
    }
    return teams.length ? teams : fallback;
  }

  function normStations(list) {
    var src = Array.isArray(list) ? list : [];
    var stations = [];
    for (var i = 0; i < src.length && i < LIMITS.stations; i++) {
      var s = record(src[i]);
      stations.push({
        place: C.str(s.place, MAXLEN.place),
        clue: C.str(s.clue, MAXLEN.clue),
        task: C.str(s.task, MAXLEN.task),
        answer: C.str(s.answer, MAXLEN.answer),
        hint: C.str(s.hint, MAXLEN.hint),
        choices: normChoices(s.choices),
        pic: normPic(s.pic)
      });
    }
    return stations;
  }

  // Answers to choose, the first the right one: at most CHOICES.max texts,
  // kept as typed (empty ones too, so the editor's rows stay where they were).
  function normChoices(list) {
    if (!Array.isArray(list)) return [];
    return list.slice(0, CHOICES.max).map(function (c) {
      return C.str(c, MAXLEN.choice);
    });
  }

  // A picture is a JPEG or PNG data address within its limit; anything else,
  // including an address of another kind that a page could fetch or run,
  // reads as no picture.
  var PIC = /^data:image\/(?:jpeg|png);base64,[A-Za-z0-9+/]+={0,2}$/;

  function normPic(v) {
    return typeof v === 'string' && v.length <= MAXLEN.pic && PIC.test(v) ? v : '';
  }

  function normTreasure(v) {
    var t = record(v);
    return {
      place: C.str(t.place, MAXLEN.place),
      clue: C.str(t.clue, MAXLEN.clue),
      msg: C.str(t.msg, MAXLEN.msg),
      hint: C.str(t.hint, MAXLEN.hint),
      pic: normPic(t.pic)
    };
  }

  function cost(v, key) {
    var c = COSTS[key];
    return C.int(v, c.lo, c.hi, c.def);
  }

  // A valid hunt record made from any value; never throws and never changes
  // its argument. Unknown keys are dropped at every level. A value without a
  // usable seed gets a fresh random one.
  function normalize(d) {
    var b = blank();
    if (!isObject(d)) return b;
    return {
      v: 1,
      kind: 'hunt',
      title: C.str(d.title, MAXLEN.title),
      audience: C.str(d.audience, MAXLEN.audience),
      theme: isThemeKey(d.theme) ? d.theme : 'general',
      mode: d.mode === 'paper' ? 'paper' : 'phone',
      order: d.order === 'same' ? 'same' : 'rotate',
      code: C.str(d.code, MAXLEN.code).replace(/\s/g, ''),
      seed: C.int(d.seed, 1, MAX_SEED, b.seed),
      young: d.young === true,
      hintMin: cost(d.hintMin, 'hintMin'),
      skipMin: cost(d.skipMin, 'skipMin'),
      teams: normTeams(d.teams, b.teams),
      stations: normStations(d.stations),
      treasure: normTreasure(d.treasure)
    };
  }

  function blankText(s) {
    return text(s).trim() === '';
  }

  function isUsed(s) {
    return !blankText(s.place) || !blankText(s.clue);
  }

  // The stations that take part in the game: the same objects, in order.
  function used(d) {
    return d.stations.filter(isUsed);
  }

  // A shallow copy of an object without its member `pic`; anything else as it is.
  function withoutPic(v) {
    if (!isObject(v) || Array.isArray(v)) return v;
    var out = {};
    Object.keys(v).forEach(function (k) {
      if (k !== 'pic') out[k] = v[k];
    });
    return out;
  }

  // The packed form carries the pictures beside the scrambled text, in `pics`
  // (one address per station, then the treasure's; '' for none): a picture is
  // not readable text, and scrambling it would make every one a third larger
  // again in the phone file.
  function pack(d) {
    var plain = record(d);
    var stations = Array.isArray(plain.stations) ? plain.stations : [];
    var pics = stations.map(function (s) {
      return normPic(record(s).pic);
    });
    pics.push(normPic(record(plain.treasure).pic));
    var bare = withoutPic(plain);
    if (Array.isArray(plain.stations)) bare.stations = stations.map(withoutPic);
    if (isObject(plain.treasure)) bare.treasure = withoutPic(plain.treasure);
    var p = C.pack(bare, 'hunt');
    if (pics.some(Boolean)) p.pics = pics;
    return p;
  }

  // Packed or plain, the result is always a normalised record. Pictures that
  // travel beside the packed text go back to their stations before the record
  // is normalised, so each one passes the same check as any other.
  function unpack(p) {
    var d = C.unpack(p, 'hunt');
    var pics = isObject(p) && Array.isArray(p.pics) ? p.pics : [];
    if (pics.length && isObject(d)) {
      var stations = Array.isArray(d.stations) ? d.stations : [];
      stations.forEach(function (s, i) {
        if (isObject(s) && pics[i]) s.pic = pics[i];
      });
      if (isObject(d.treasure) && pics[stations.length]) d.treasure.pic = pics[stations.length];
    }
    return normalize(d);
  }

  /* ---- Routes, cards, codes, letters ---- */

  // The order in which team `team` visits the used stations (indexes into
  // the used list). "rotate" starts each team one station further on.
  function route(d, team) {
    var n = used(d).length;
    var r = new Array(n);
    var shift = d.order === 'same' ? 0 : ((team % n) + n) % n;
    for (var i = 0; i < n; i++) r[i] = (i + shift) % n;
    return r;
  }

  // The team's cards: card 0 in hand at the start, then the card hidden at
  // each place of the route, holding that place's task and letter and the
  // clue to the next place (the treasure's clue on the last card) with the
  // picture of that next place.
  function steps(d, team) {
    var u = used(d);
    var r = route(d, team);
    var letters = codeLetters(d);
    var n = r.length;
    var cards = [];
    for (var k = 0; k <= n; k++) {
      var at = k === 0 ? null : r[k - 1];
      var next = k < n ? r[k] : -1;
      var here = at === null ? null : u[at];
      cards.push({
        k: k,
        at: at,
        atPlace: here ? here.place : 'בהתחלה, ביד',
        task: here ? here.task : '',
        letter: here ? letters[at] || '' : '',
        clue: next >= 0 ? u[next].clue : d.treasure.clue,
        pic: next >= 0 ? u[next].pic : d.treasure.pic,
        next: next
      });
    }
    return cards;
  }

  // Three-digit codes, distinct within the hunt, for each used station and
  // then the treasure. They depend only on the seed and the number of used
  // stations, so adding a station at the end keeps the earlier codes.
  function codes(d) {
    var draw = C.rng(d.seed ^ CODE_SALT);
    var n = used(d).length + 1;
    var got = [];
    var seen = {};
    while (got.length < n) {
      var code = String(100 + Math.floor(draw() * 900));
      if (seen[code]) continue;
      seen[code] = true;
      got.push(code);
    }
    return { stations: got.slice(0, n - 1), treasure: got[n - 1] };
  }

  // The organiser's four-digit code, which opens the organiser screen of a
  // phone file. It depends on the seed alone, so the guide printed today and
  // the phone file sent tomorrow agree, and editing stations never moves it.
  function orgCode(d) {
    var draw = C.rng(d.seed ^ ORG_SALT);
    return String(1000 + Math.floor(draw() * 9000));
  }

  // The secret code split into what a person sees as one character: a letter
  // with its vowel points, a flag, an emoji with its variation selector or
  // skin tone. Browsers without Intl.Segmenter (older phones) use the pattern
  // below, which agrees with it on everything a code word is likely to hold.
  var segmenter = null;
  var clusters = null;

  // Built only where it is needed, and from a string: an engine too old for
  // property escapes must not fail on this script, it splits by code points.
  function clusterPattern() {
    try {
      return new RegExp(
        '(?:\\p{RI}\\p{RI}|\\P{M})' +
          '(?:\\p{M}|[\\u{1F3FB}-\\u{1F3FF}\\u{E0020}-\\u{E007F}]|\\u200D(?:\\p{RI}\\p{RI}|\\P{M}))*|\\p{M}+',
        'gu'
      );
    } catch (e) {
      return false;
    }
  }

  // Letters that always stand alone: printable ASCII, Latin letters and Hebrew letters
  // without points. A text of these alone is split without the segmenter, whose first use
  // costs tens of milliseconds while the editor opens.
  var SIMPLE = /^[\x20-\x7E\u00A0-\u02FF\u05D0-\u05EA\u05F0-\u05F4]*$/;

  function graphemes(s) {
    if (SIMPLE.test(s)) return s.split('');
    if (typeof Intl === 'object' && Intl && typeof Intl.Segmenter === 'function') {
      if (!segmenter) segmenter = new Intl.Segmenter('he', { granularity: 'grapheme' });
      return Array.from(segmenter.segment(s), function (g) {
        return g.segment;
      });
    }
    if (clusters === null) clusters = clusterPattern();
    return clusters ? Array.from(s.match(clusters) || []) : Array.from(s);
  }

  function codeLetters(d) {
    return graphemes(text(d.code));
  }

  // The letter that used station i gives, or empty past the code's end.
  function letter(d, i) {
    return codeLetters(d)[i] || '';
  }

  /* ---- Answers ---- */

  // Quotes, Hebrew gershayim and geresh, common punctuation, hyphen, en dash
  // and maqaf count as spaces.
  var ANSWER_PUNCT = /["'\u05F4\u05F3.,!?:;()\-\u2013\u05BE]/g;
  // Cantillation marks, vowel points and the other signs of that block.
  var HEBREW_MARKS = /[\u0591-\u05C7]/g;
  // Invisible direction marks and embeddings that Hebrew text picks up when it
  // is copied or typed on a phone: LRM, RLM, ALM, LRE to RLO, LRI to PDI.
  var DIRECTION_MARKS = /[\u200E\u200F\u061C\u202A-\u202E\u2066-\u2069]/g;
  // White space as Unicode counts it; the script's \s lacks U+0085.
  var SPACES = /[\s\u0085]+/g;

  // The comparable form of an answer: one Unicode form (NFC, which also takes
  // apart precomposed Hebrew presentation forms), direction marks dropped,
  // punctuation to spaces, Hebrew marks dropped, white space collapsed and
  // trimmed, lower case.
  function norm(v) {
    var s = text(v);
    if (typeof s.normalize === 'function') s = s.normalize('NFC');
    return s
      .replace(DIRECTION_MARKS, '')
      .replace(ANSWER_PUNCT, ' ')
      .replace(HEBREW_MARKS, '')
      .replace(SPACES, ' ')
      .trim()
      .toLowerCase();
  }

  // Final letters read as their ordinary forms: a child who types מ at the
  // end of a word meant ם.
  var FINALS = { '\u05DA': '\u05DB', '\u05DD': '\u05DE', '\u05DF': '\u05E0', '\u05E3': '\u05E4', '\u05E5': '\u05E6' };

  function fold(s) {
    return s.replace(/[\u05DA\u05DD\u05DF\u05E3\u05E5]/g, function (c) {
      return FINALS[c];
    });
  }

  // The Hebrew words of the numbers 0 to 10, in both genders, their construct
  // forms and the common spellings; 11 to 19 are a unit followed by עשר or
  // עשרה, and 20 is one word.
  var NUMBER_WORDS = [
    ['אפס'],
    ['אחד', 'אחת'],
    ['שניים', 'שנים', 'שתיים', 'שתים', 'שני', 'שתי'],
    ['שלושה', 'שלוש', 'שלושת', 'שלשה', 'שלש', 'שלשת'],
    ['ארבעה', 'ארבע', 'ארבעת'],
    ['חמישה', 'חמשה', 'חמש', 'חמשת'],
    ['שישה', 'ששה', 'שש', 'ששת'],
    ['שבעה', 'שבע', 'שבעת'],
    ['שמונה', 'שמונת'],
    ['תשעה', 'תשע', 'תשעת'],
    ['עשרה', 'עשר', 'עשרת']
  ];
  // Words that are numbers beyond the table: never the one more word that
  // may stand beside a number ("שמונה מאות" is not 8).
  var OTHER_NUMBERS = ['עשרים', 'שלושים', 'שלשים', 'ארבעים', 'חמישים', 'שישים', 'שבעים', 'שמונים', 'תשעים',
    'מאה', 'מאות', 'מאתיים', 'אלף', 'אלפים', 'אלפיים', 'מיליון', 'חצי', 'רבע'];
  var numberWords = null;

  // Folded word → value (-1 for a number word outside 0 to 20).
  function numberTable() {
    if (numberWords) return numberWords;
    numberWords = {};
    NUMBER_WORDS.forEach(function (forms, n) {
      forms.forEach(function (w) {
        numberWords[fold(w)] = n;
      });
    });
    OTHER_NUMBERS.forEach(function (w) {
      numberWords[fold(w)] = -1;
    });
    numberWords[fold('עשרים')] = 20;
    return numberWords;
  }

  // A token's worth as a number: its value, -1 for a number word that is not
  // 0 to 20, or null for a word. A leading ו ("ושלוש") keeps the word a number.
  function wordValue(w) {
    if (/^[0-9]+$/.test(w)) return Number(w);
    var t = numberTable();
    if (Object.prototype.hasOwnProperty.call(t, w)) return t[w];
    if (w.length > 2 && w.charAt(0) === 'ו' && Object.prototype.hasOwnProperty.call(t, w.slice(1))) return -1;
    return null;
  }

  // The comparable tokens of a normalised, folded text: each number, in digits
  // or in words (11 to 19 are two words), becomes one token {n: value, w:
  // word}; every other word stays a text.
  function tokens(s) {
    var words = s.split(' ');
    var out = [];
    for (var i = 0; i < words.length; i++) {
      var v = wordValue(words[i]);
      var next = i + 1 < words.length ? words[i + 1] : '';
      if (v !== null && v >= 1 && v <= 9 && (next === 'עשר' || next === 'עשרה')) {
        out.push({ n: 10 + v, w: words[i] + ' ' + next });
        i++;
      } else {
        out.push(v === null ? words[i] : { n: v, w: words[i] });
      }
    }
    return out;
  }

  function isNumber(tok) {
    return typeof tok === 'object';
  }

  // Numbers of the table are equal by value, other number words as written.
  function sameToken(a, b) {
    if (!isNumber(a) || !isNumber(b)) return a === b;
    return a.n >= 0 ? a.n === b.n : a.w === b.w;
  }

  function sameTokens(a, b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) {
      if (!sameToken(a[i], b[i])) return false;
    }
    return true;
  }

  // An alternative that is one number takes that number with one more word
  // before or after it, so long as that word is no number itself: "8 רגליים"
  // and "שבע ימים" are right, "שמונה עשרה" (18) and "8 8" are not.
  function numberWithWord(t, a) {
    if (a.length !== 1 || !isNumber(a[0]) || t.length !== 2) return false;
    return (sameToken(t[0], a[0]) && !isNumber(t[1])) || (sameToken(t[1], a[0]) && !isNumber(t[0]));
  }

  // The letters of the tokens with every number of the table as one mark of
  // its own, so a typo can touch letters only: the numbers of both sides must
  // already agree.
  function spelled(toks) {
    return toks.map(function (tok) {
      return !isNumber(tok) ? tok : tok.n >= 0 ? '\u0001' : tok.w;
    }).join(' ');
  }

  function numbersOf(toks) {
    return toks.filter(isNumber).map(function (tok) {
      return tok.n >= 0 ? tok.n : tok.w;
    }).join(',');
  }

  // Whether a and b are at most one edit apart: one letter wrong, missing,
  // extra, or two neighbours swapped.
  function oneEdit(a, b) {
    if (a === b) return true;
    if (Math.abs(a.length - b.length) > 1) return false;
    var i = 0;
    while (i < a.length && i < b.length && a.charAt(i) === b.charAt(i)) i++;
    if (a.length === b.length) {
      if (a.slice(i + 1) === b.slice(i + 1)) return true;
      return a.charAt(i) === b.charAt(i + 1) && a.charAt(i + 1) === b.charAt(i) && a.slice(i + 2) === b.slice(i + 2);
    }
    return a.length > b.length ? a.slice(i + 1) === b.slice(i) : a.slice(i) === b.slice(i + 1);
  }

  var TYPO_MIN = 5;

  function typoForgiven(t, a, aText) {
    if (aText.replace(/ /g, '').length < TYPO_MIN) return false;
    if (a.length === 1 && isNumber(a[0])) return false;
    if (numbersOf(t) !== numbersOf(a) || /[0-9]/.test(spelled(t) + spelled(a))) return false;
    return oneEdit(spelled(t), spelled(a));
  }

  // Right when the typed text matches one of the "/"-separated alternatives.
  // Both sides are normalised and their final letters folded; a number in
  // digits equals the same number in Hebrew words (0 to 20, either gender,
  // construct forms too); an alternative that is one number also takes that
  // number with one more word that is no number; and an alternative of at
  // least five letters forgives one letter wrong, missing, extra or swapped,
  // never in a number.
  function answerOK(typed, answer) {
    var ts = fold(norm(typed));
    if (!ts) return false;
    var t = tokens(ts);
    var alts = text(answer).split('/');
    for (var i = 0; i < alts.length; i++) {
      var as = fold(norm(alts[i]));
      if (!as) continue;
      if (as === ts) return true;
      var a = tokens(as);
      if (sameTokens(t, a) || numberWithWord(t, a) || typoForgiven(t, a, as)) return true;
    }
    return false;
  }

  // Whether a stored answer can be checked at all: at least one alternative
  // keeps something after normalising. An answer of punctuation alone ("-",
  // "?", "/") can never be typed right, so it counts as no answer anywhere:
  // the game asks for none, the kit prints none, the editor names it.
  function hasAnswer(answer) {
    return text(answer).split('/').some(function (alt) {
      return norm(alt) !== '';
    });
  }

  /* ---- Answers to choose ---- */

  // A station offers answers to choose once the editor turned them on: it
  // then keeps its rows, empty ones too.
  function hasChoices(s) {
    return s.choices.length > 0;
  }

  // What is wrong with a station's answers to choose, or empty: the first
  // (the right one) must be filled, at least CHOICES.min filled in all, and
  // no two the same as the answer check sees them.
  function choiceProblem(s) {
    if (!hasChoices(s)) return '';
    var filled = s.choices.filter(function (c) {
      return !blankText(c);
    });
    if (filled.length < CHOICES.min) return NO_CHOICES;
    if (blankText(s.choices[0])) return NO_RIGHT_CHOICE;
    var seen = {};
    for (var i = 0; i < filled.length; i++) {
      var k = '=' + fold(norm(filled[i]));
      if (seen[k]) return SAME_CHOICES;
      seen[k] = true;
    }
    return '';
  }

  // The answers a station offers to choose, the right one first, or an empty
  // list when it offers none that can be played (it then asks for its typed
  // answer, if any).
  function choicesOf(s) {
    if (!hasChoices(s) || choiceProblem(s)) return [];
    return s.choices.filter(function (c) {
      return !blankText(c);
    });
  }

  var CHOICE_SALT = 0x3c6ef372;

  // The order in which used station i shows its answers to choose: indexes
  // into choicesOf, shuffled by the hunt's seed and the station, so every
  // device and every print shows the same order.
  function choiceOrder(d, i) {
    var n = choicesOf(used(d)[i] || blankStation()).length;
    var draw = C.rng((d.seed ^ CHOICE_SALT) + (i + 1) * 7919);
    var order = [];
    for (var k = 0; k < n; k++) order.push(k);
    for (var j = n - 1; j > 0; j--) {
      var x = Math.floor(draw() * (j + 1));
      var t = order[j];
      order[j] = order[x];
      order[x] = t;
    }
    return order;
  }

  // The right answer of a station as the organiser reads it: the right
  // choice, or the typed answer; empty when it has neither.
  function rightAnswer(s) {
    var c = choicesOf(s);
    if (c.length) return c[0];
    return !hasChoices(s) && hasAnswer(s.answer) ? s.answer : '';
  }

  /* ---- Help for a stuck team ---- */

  // The whole minutes that one piece of help adds to a team's time: a hint
  // costs the hunt's hintMin; showing a place or an answer costs skipMin.
  function helpMinutes(d, kind) {
    return kind === 'hint' ? d.hintMin : d.skipMin;
  }

  /* ---- Problems and summary ---- */

  var NO_PLACE = 'חסר המקום שבו מחביאים';
  var NO_CLUE = 'חסר הרמז שמוביל לכאן';
  var NO_CHECK = 'בתשובה יש רק סימנים, ולכן המשחק לא יבדוק אותה';
  var NO_CHOICES = 'בשאלה עם תשובות לבחירה צריך למלא לפחות 2 תשובות';
  var NO_RIGHT_CHOICE = 'בשאלה עם תשובות לבחירה חסרה התשובה הנכונה (הראשונה)';
  var SAME_CHOICES = 'בשאלה עם תשובות לבחירה יש שתי תשובות זהות';

  // A row's one reason, in order: no place, no clue, answers to choose that
  // cannot be played, an answer of signs alone (only where it is asked for).
  function rowProblem(s) {
    if (blankText(s.place)) return blankText(s.clue) ? '' : NO_PLACE;
    if (blankText(s.clue)) return NO_CLUE;
    if (hasChoices(s)) return choiceProblem(s);
    return !blankText(s.answer) && !hasAnswer(s.answer) ? NO_CHECK : '';
  }

  // What is still missing, in a fixed order. marks maps a row of the full
  // station list (empty rows counted) to its reason; a row has one reason
  // at most, a missing place before a missing clue before an answer that
  // cannot be checked.
  function problems(d) {
    var list = [];
    var marks = {};
    var nUsed = used(d).length;
    if (blankText(d.title)) list.push('לחיפוש אין שם.');
    if (nUsed < 2) list.push('צריך לפחות 2 תחנות.');
    d.stations.forEach(function (s, i) {
      var why = rowProblem(s);
      if (!why) return;
      list.push('תחנה ' + (i + 1) + ': ' + why + '.');
      marks[i] = why;
    });
    if (blankText(d.treasure.place)) list.push('חסר המקום של המטמון.');
    if (blankText(d.treasure.clue)) list.push('חסר הרמז שמוביל למטמון.');
    var nLetters = codeLetters(d).length;
    if (nLetters > nUsed) {
      list.push('בקוד הסודי יש ' + P.count(nLetters, 'אות אחת', 'אותיות') +
        (nUsed ? ', ויש רק ' + P.count(nUsed, 'תחנה אחת', 'תחנות') : ', ועדיין אין תחנות') + '. כל תחנה נותנת אות אחת.');
    }
    return { list: list, marks: marks };
  }

  // One line: stations, teams, and whether there is a secret code.
  function summary(d) {
    var line = P.count(used(d).length, 'תחנה אחת', 'תחנות', 'עדיין אין תחנות') + ' · ' +
      P.count(d.teams.length, 'קבוצה אחת', 'קבוצות');
    return d.code ? line + ' · קוד סודי' : line;
  }

  return {
    LIMITS: LIMITS,
    MAXLEN: MAXLEN,
    COSTS: COSTS,
    CHOICES: CHOICES,
    TEAM_COLORS: TEAM_COLORS,
    TEAM_NAMES: TEAM_NAMES,
    blank: blank,
    blankStation: blankStation,
    normalize: normalize,
    used: used,
    pack: pack,
    unpack: unpack,
    route: route,
    steps: steps,
    codes: codes,
    orgCode: orgCode,
    letter: letter,
    answerOK: answerOK,
    hasAnswer: hasAnswer,
    hasChoices: hasChoices,
    choicesOf: choicesOf,
    choiceOrder: choiceOrder,
    rightAnswer: rightAnswer,
    helpMinutes: helpMinutes,
    problems: problems,
    summary: summary,
    THEMES: C.THEMES,
    esc: C.esc,
    count: P.count,
    art: C.art
  };
})(Common, Phrases);
