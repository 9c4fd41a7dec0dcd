/* Sound: the game's three short tunes, played with Web Audio oscillators.
 *
 * A tone is one oscillator whose volume rises from almost nothing to its level
 * in 0.02 s and falls back by the end of its duration. The audio context is
 * made at the first tone (browsers allow it only after a tap, which every
 * tune follows). Sound can be switched off; audio that fails stays silent.
 */
var Sound = (function () {
  'use strict';

  // Each tune: the wave, the level and its tones as [Hz, start in s, length in s].
  var TUNES = {
    sOk: { wave: 'triangle', level: 0.2, tones: [[523, 0, 0.2], [659, 0.09, 0.2], [784, 0.18, 0.2]] },
    sNo: { wave: 'square', level: 0.1, tones: [[200, 0, 0.3]] },
    sWin: {
      wave: 'triangle',
      level: 0.22,
      tones: [[523, 0, 0.2], [523, 0.15, 0.2], [659, 0.3, 0.2], [784, 0.5, 0.2], [659, 0.75, 0.2], [784, 0.9, 0.2], [1047, 1.1, 0.8]]
    }
  };

  var on = true;
  var ctx = null;

  function context() {
    if (!ctx) {
      var Make = window.AudioContext || window.webkitAudioContext;
      ctx = new Make();
    }
    if (ctx.state === 'suspended' && ctx.resume) ctx.resume();
    return ctx;
  }

  function tone(ac, hz, delay, length, wave, level) {
    var t0 = ac.currentTime + delay;
    var osc = ac.createOscillator();
    var gain = ac.createGain();
    osc.type = wave || 'sine';
    osc.frequency.value = hz;
    gain.gain.setValueAtTime(0.0001, t0);
    gain.gain.exponentialRampToValueAtTime(level || 0.2, t0 + 0.02);
    gain.gain.exponentialRampToValueAtTime(0.0001, t0 + length);
    osc.connect(gain);
    gain.connect(ac.destination);
    osc.start(t0);
    osc.stop(t0 + length + 0.05);
  }

  // Plays the tune of that name, unless sound is off.
  function play(name) {
    var tune = TUNES[name];
    if (!on || !tune) return;
    try {
      var ac = context();
      tune.tones.forEach(function (t) {
        tone(ac, t[0], t[1], t[2], tune.wave, tune.level);
      });
    } catch (e) {
      // No audio on this device: the game goes on silently.
    }
  }

  return {
    play: play,
    isOn: function () {
      return on;
    },
    toggle: function () {
      on = !on;
      return on;
    }
  };
})();
