/* Speech: reading the hunt's texts aloud, for a hunt made for children who
 * can't read yet.
 *
 * The game's screens put a "🔈 להקשיב" button beside each clue, task and
 * message the team needs (the treasure's message, and the line that answers
 * a code or an answer), hidden at first; the button is shown only while the
 * browser offers a Hebrew voice (a voice on the device itself before one from
 * the network, so that a phone without a connection still speaks where it
 * can). Voices often arrive a moment after the page loads, so the buttons are
 * looked at again whenever the list of voices changes. Pictures in a text
 * (emoji) are left out of what is spoken, since a voice would read their
 * names. Changing screens stops the speaking.
 */
var Speech = (function (Core) {
  'use strict';

  var synth = null;
  var voice = null;
  var on = false;
  var pictures = null;

  function hebrew(v) {
    return !!v && /^(he|iw)(?:[-_]|$)/i.test(String(v.lang || ''));
  }

  // The Hebrew voice to speak with, preferring one on the device.
  function pick() {
    var list = [];
    try {
      list = Array.prototype.slice.call(synth.getVoices() || []);
    } catch (e) {
      list = [];
    }
    var he = list.filter(hebrew);
    voice = he.filter(function (v) { return v.localService; })[0] || he[0] || null;
  }

  // Emoji, flags, keycaps and their joiners; built from a string so that an
  // engine without property escapes keeps the game and speaks the text whole.
  function picturePattern() {
    try {
      // Each modifier and joiner is matched on its own, to be taken out wherever it stands.
      // eslint-disable-next-line no-misleading-character-class
      return new RegExp('[\\p{Extended_Pictographic}\\u{1F1E6}-\\u{1F1FF}\\u{1F3FB}-\\u{1F3FF}\\uFE0F\\u20E3\\u200D]', 'gu');
    } catch (e) {
      return false;
    }
  }

  // What a voice should say for a text: no pictures, one line.
  function spoken(text) {
    if (pictures === null) pictures = picturePattern();
    var s = String(text);
    if (pictures) s = s.replace(pictures, ' ');
    return s.replace(/\s+/g, ' ').trim();
  }

  // The button beside a text; `what` completes its spoken name ("להקשיב לרמז").
  function button(text, what) {
    if (!on) return '';
    return '<button type="button" class="btn say" data-say="' + Core.esc(text) + '" aria-label="' +
      Core.esc('להקשיב ' + what) + '" hidden>🔈 להקשיב</button>';
  }

  // The button beside a line the game writes as the team plays (the element with the
  // id `id`): it says what the line holds when pressed, and shows only while it holds
  // something.
  function buttonFor(id, what) {
    if (!on) return '';
    return '<button type="button" class="btn say" data-say-of="' + Core.esc(id) + '" aria-label="' +
      Core.esc('להקשיב ' + what) + '" hidden>🔈 להקשיב</button>';
  }

  function lineOf(b) {
    var el = document.getElementById(b.getAttribute('data-say-of'));
    return el ? el.textContent : '';
  }

  function mark(root) {
    Array.prototype.forEach.call(root.querySelectorAll('[data-say]'), function (b) {
      b.hidden = !voice;
    });
    Array.prototype.forEach.call(root.querySelectorAll('[data-say-of]'), function (b) {
      b.hidden = !voice || lineOf(b).trim() === '';
    });
  }

  function speak(text) {
    if (!voice) return;
    synth.cancel();
    var u = new window.SpeechSynthesisUtterance(spoken(text));
    u.voice = voice;
    u.lang = voice.lang;
    u.rate = 0.9;
    synth.speak(u);
  }

  function onClick(e) {
    var b = e.target instanceof Element ? e.target.closest('[data-say], [data-say-of]') : null;
    if (b) speak(b.hasAttribute('data-say') ? b.getAttribute('data-say') : lineOf(b));
  }

  // A line of the screen has changed: its button shows or hides with it.
  function refresh() {
    if (on) mark(document);
  }

  // A new screen: what was being said stops, and its buttons show if a voice can speak.
  function drawn(root) {
    if (!on) return;
    synth.cancel();
    mark(root);
  }

  // Turns reading aloud on for a hunt whose `young` is set, where the browser can speak.
  function start(young) {
    synth = young && typeof window.speechSynthesis === 'object' && window.speechSynthesis &&
      typeof window.SpeechSynthesisUtterance === 'function' ? window.speechSynthesis : null;
    on = !!synth;
    if (!on) return;
    pick();
    var again = function () {
      pick();
      mark(document);
    };
    if (typeof synth.addEventListener === 'function') synth.addEventListener('voiceschanged', again);
    else synth.onvoiceschanged = again;
    document.addEventListener('click', onClick);
  }

  return { start: start, button: button, buttonFor: buttonFor, drawn: drawn, refresh: refresh, spoken: spoken };
})(Core);
