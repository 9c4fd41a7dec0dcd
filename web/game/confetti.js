/* Confetti: a burst of coloured paper over the whole window.
 *
 * Drawn on one canvas that lies above everything and lets taps through; it is
 * sized to the window when a burst starts, in the screen's own pixels so that
 * the paper stays sharp on dense phone screens, and hidden again when the
 * burst ends. A big burst celebrates the treasure, a small one a right answer. A new
 * burst replaces one still falling. Nothing moves when the person has asked
 * the system for reduced motion.
 */
var Confetti = (function () {
  'use strict';

  var KINDS = { big: { count: 170, ms: 4500 }, small: { count: 60, ms: 1800 } };
  var frame = 0;

  function between(lo, hi) {
    return lo + Math.random() * (hi - lo);
  }

  function pieces(count, w, h, colors) {
    var list = [];
    for (var i = 0; i < count; i++) {
      list.push({
        x: Math.random() * w,
        y: -20 - Math.random() * (h / 2),
        vx: between(-1.5, 1.5),
        vy: between(2, 6),
        r: between(4, 10),
        a: Math.random() * 6,
        spin: between(-0.15, 0.15),
        color: colors[i % colors.length]
      });
    }
    return list;
  }

  function stillWanted() {
    return !(window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches);
  }

  // Starts a burst of the given kind ("big" or "small") on the canvas, with
  // the theme's accent as the first colour.
  function burst(canvas, kind, accent) {
    var k = KINDS[kind] || KINDS.small;
    var g = canvas && canvas.getContext && canvas.getContext('2d');
    if (!g || !stillWanted()) return;
    cancelAnimationFrame(frame);
    var w = window.innerWidth;
    var h = window.innerHeight;
    var dpr = Math.min(window.devicePixelRatio || 1, 3);
    canvas.width = Math.round(w * dpr);
    canvas.height = Math.round(h * dpr);
    g.setTransform(dpr, 0, 0, dpr, 0, 0);
    canvas.hidden = false;
    var list = pieces(k.count, w, h, [accent, '#fff', '#5fe3a0', '#ff6b5e', '#4fa3ff']);
    var end = Date.now() + k.ms;
    var step = function () {
      g.clearRect(0, 0, w, h);
      if (Date.now() >= end) {
        canvas.hidden = true;
        return;
      }
      list.forEach(function (p) {
        p.x += p.vx;
        p.y += p.vy;
        p.a += p.spin;
        g.save();
        g.translate(p.x, p.y);
        g.rotate(p.a);
        g.fillStyle = p.color;
        g.fillRect(-p.r / 2, -p.r / 4, p.r, p.r / 2);
        g.restore();
      });
      frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
  }

  return { burst: burst };
})();
