// Fingers on the canvas, as people expect of a 3D view on a phone. The
// program knows only GLUT's mouse, so each gesture reaches it as the
// left-button drag with modifiers that does the same with a mouse, through
// the mouse and motion callbacks it registered and GLUT's modifier query:
//
//   one finger moving            Shift drag: turns the model, 1 degree a pixel
//   two fingers spreading        Ctrl drag: zooms by the ratio of their distance
//   two fingers moving together  Alt drag: pans with their midpoint
//   two fingers twisting         Shift+Ctrl drag: rolls with them
//   one finger held still        the right button: the menu, at the finger
//
// Pinch, pan and twist act together. Each move of the fingers becomes, for
// each drag it asks for, a press, a motion and a release with that drag's
// modifiers: the press fixes the drag's mode, and the release (in a
// modifier mode) ends it, so that no drag is left open between moves and
// none can be left behind when a finger lifts or the browser cancels the
// touch. Any change of the set of fingers starts the measuring again from
// where they are, so nothing jumps.
mergeInto(LibraryManager.library, {
  $WebTouch__deps: ['$GLUT', '$WebWindow', '$WebMenu', '$WebLoop'],
  $WebTouch: {
    SHIFT: 1, // GLUT_ACTIVE_SHIFT
    CTRL: 2,  // GLUT_ACTIVE_CTRL
    ALT: 4,   // GLUT_ACTIVE_ALT
    // A finger that stays within this many CSS pixels of where it came down
    // is held still: no turn yet, and a long press or a tap when it lifts.
    STILL: 8,
    LONG_PRESS_MS: 500,

    // The pure part: finger positions (canvas pixels, {x, y}) before and
    // after a move, to the drags that do the same.

    // One finger: a Shift drag by the finger's movement.
    oneFinger: function(before, after) {
      return {turnX: after[0].x - before[0].x, turnY: after[0].y - before[0].y};
    },

    // Two fingers: their midpoint's movement as an Alt drag (the pan follows
    // the pointer pixel for pixel); the ratio of their distances as a Ctrl
    // drag downwards, which zooms by 1.02 for every 5 pixels, so that the
    // picture scales as the fingers spread; the turn of the line through
    // them as a Shift+Ctrl drag sideways, a degree a pixel, to the right
    // rolling the picture anticlockwise: fingers turning clockwise on the
    // screen (y down) are a drag to the left.
    twoFingers: function(before, after) {
      function mid(p) { return {x: (p[0].x + p[1].x) / 2, y: (p[0].y + p[1].y) / 2}; }
      function length(p) { return Math.hypot(p[1].x - p[0].x, p[1].y - p[0].y); }
      function angle(p) { return Math.atan2(p[1].y - p[0].y, p[1].x - p[0].x) * 180 / Math.PI; }
      var from = mid(before), to = mid(after);
      var a = length(before), b = length(after);
      var turn = angle(after) - angle(before);
      if (turn > 180) turn -= 360;
      if (turn <= -180) turn += 360;
      return {panX: to.x - from.x, panY: to.y - from.y,
              zoomY: a > 0 && b > 0 ? 5 * Math.log(b / a) / Math.log(1.02) : 0,
              rollX: -turn};
    },

    // The drags, in whole pixels, for the amounts of oneFinger or twoFingers.
    // The fractions stay in `carry` for the next move, so that many small
    // moves add up to what one large one does.
    drags: function(amounts, carry) {
      var whole = {};
      for (var name in amounts) {
        var total = (carry[name] || 0) + amounts[name];
        whole[name] = Math.round(total);
        carry[name] = total - whole[name];
      }
      var all = 'turnX' in amounts ?
          [{modifiers: WebTouch.SHIFT, dx: whole.turnX, dy: whole.turnY}] :
          [{modifiers: WebTouch.ALT, dx: whole.panX, dy: whole.panY},
           {modifiers: WebTouch.CTRL, dx: 0, dy: whole.zoomY},
           {modifiers: WebTouch.SHIFT | WebTouch.CTRL, dx: whole.rollX, dy: 0}];
      return all.filter(function(d) { return d.dx !== 0 || d.dy !== 0; });
    },

    // The GLUT side.

    fingers: {}, // pointerId -> {x, y} in canvas pixels, and cx, cy in CSS pixels
    order: [],   // their pointerIds, first down first
    base: [],    // where the first one or two fingers were when last measured
    carry: {},
    // 'still': one finger not yet moved (long press or tap); 'turn': one
    // finger; 'two': two fingers; 'off': three or more; 'menu': the long
    // press opened the menu, and nothing more until every finger is up.
    state: 'none',
    start: null, // where a still finger came down, CSS pixels
    timer: 0,

    position: function(event) {
      var canvas = Module['canvas'], rect = canvas.getBoundingClientRect();
      return {x: (event.clientX - rect.left) * canvas.width / rect.width,
              y: (event.clientY - rect.top) * canvas.height / rect.height,
              cx: event.clientX, cy: event.clientY};
    },

    // A press, a motion and a release of the left button with the drag's
    // modifiers, from (x, y), as the mouse would give them.
    send: function(drag, x, y) {
      if (!GLUT.mouseFunc) return;
      var held = GLUT.modifiers;
      GLUT.modifiers = drag.modifiers;
      x = Math.round(x);
      y = Math.round(y);
      {{{ makeDynCall('viiii', 'GLUT.mouseFunc') }}}(0, 0, x, y);
      if (GLUT.motionFunc) {{{ makeDynCall('vii', 'GLUT.motionFunc') }}}(x + drag.dx, y + drag.dy);
      {{{ makeDynCall('viiii', 'GLUT.mouseFunc') }}}(0, 1, x + drag.dx, y + drag.dy);
      GLUT.modifiers = held;
    },

    // The page's zoom and pan buttons: one fixed step of the drag a mouse
    // would give, from the picture's centre. A zoom step is a Ctrl drag of
    // 24 pixels: in by 10 % (1.02 to the power 24 / 5 is 1.0998), out by
    // as much, which is 9 % (1 / 1.0998 is 0.9093), so that each undoes the
    // other; a pan step an Alt drag of 10 CSS pixels, which moves the
    // picture as far.
    moveView: function(kind) {
      if (WebLoop.stopped) return;
      var canvas = Module['canvas'], rect = canvas.getBoundingClientRect();
      var pan = rect.width > 0 ? Math.round(10 * canvas.width / rect.width) : 10;
      var drag = {
        'zoom-in': {modifiers: WebTouch.CTRL, dx: 0, dy: 24},
        'zoom-out': {modifiers: WebTouch.CTRL, dx: 0, dy: -24},
        'pan-left': {modifiers: WebTouch.ALT, dx: -pan, dy: 0},
        'pan-right': {modifiers: WebTouch.ALT, dx: pan, dy: 0},
        'pan-up': {modifiers: WebTouch.ALT, dx: 0, dy: -pan},
        'pan-down': {modifiers: WebTouch.ALT, dx: 0, dy: pan},
      }[kind];
      if (drag) WebTouch.send(drag, canvas.width / 2, canvas.height / 2);
    },

    stopTimer: function() {
      clearTimeout(WebTouch.timer);
      WebTouch.timer = 0;
    },

    current: function() {
      return WebTouch.order.slice(0, 2).map(function(id) {
        var f = WebTouch.fingers[id];
        return {x: f.x, y: f.y};
      });
    },

    // The fingers changed: measure from where they are now.
    rebase: function() {
      var count = WebTouch.order.length;
      WebTouch.stopTimer();
      WebTouch.base = WebTouch.current();
      WebTouch.carry = {};
      if (WebTouch.state === 'menu' && count > 0) return;
      if (count === 0) {
        WebTouch.state = 'none';
      } else if (count === 1) {
        // Still until it moves, whether it came down alone or is left
        // over from two: a finger lifted unevenly turns nothing.
        var f = WebTouch.fingers[WebTouch.order[0]];
        WebTouch.state = 'still';
        WebTouch.start = {cx: f.cx, cy: f.cy};
      } else {
        WebTouch.state = count === 2 ? 'two' : 'off';
      }
    },

    longPress: function() {
      WebTouch.timer = 0;
      if (WebTouch.state !== 'still') return;
      var f = WebTouch.fingers[WebTouch.order[0]];
      if (WebMenu.openFor(2, f.cx, f.cy)) WebTouch.state = 'menu'; // GLUT_RIGHT_BUTTON's
    },

    onDown: function(event) {
      if (event.pointerType !== 'touch') return;
      // No mouse events made from the touch, for GLUT or the page.
      event.preventDefault();
      // A touch gives the canvas the keys, as a click does.
      Module['canvas'].focus();
      var first = WebTouch.order.length === 0;
      WebTouch.fingers[event.pointerId] = WebTouch.position(event);
      WebTouch.order.push(event.pointerId);
      WebTouch.rebase();
      if (first) WebTouch.timer = setTimeout(WebTouch.longPress, WebTouch.LONG_PRESS_MS);
    },

    onMove: function(event) {
      if (!(event.pointerId in WebTouch.fingers)) return;
      event.preventDefault();
      WebTouch.fingers[event.pointerId] = WebTouch.position(event);
      if (WebTouch.state === 'still') {
        var f = WebTouch.fingers[event.pointerId], s = WebTouch.start;
        if (Math.hypot(f.cx - s.cx, f.cy - s.cy) <= WebTouch.STILL) return;
        // It turns by all it has moved since it came down.
        WebTouch.stopTimer();
        WebTouch.state = 'turn';
      }
      if (WebTouch.state !== 'turn' && WebTouch.state !== 'two') return;
      var now = WebTouch.current();
      var amounts = WebTouch.state === 'turn' ? WebTouch.oneFinger(WebTouch.base, now) :
                                                WebTouch.twoFingers(WebTouch.base, now);
      var at = now[0];
      WebTouch.drags(amounts, WebTouch.carry).forEach(function(drag) {
        WebTouch.send(drag, at.x, at.y);
      });
      WebTouch.base = now;
    },

    // A finger lifted, or the browser took the touch (pointercancel).
    onUp: function(event) {
      if (!(event.pointerId in WebTouch.fingers)) return;
      event.preventDefault();
      delete WebTouch.fingers[event.pointerId];
      WebTouch.order = WebTouch.order.filter(function(id) { return id !== event.pointerId; });
      WebTouch.rebase();
    },

    // Touch events: nothing of the browser's own (no mouse events, no
    // click, no context menu), and GLUT's own touch handling, which makes
    // a plain left-button drag of the first finger, is off.
    noDefault: function(event) {
      event.preventDefault();
    },

    install: function() {
      var canvas = Module['canvas'];
      ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function(type) {
        window.removeEventListener(type, GLUT.touchHandler, true);
        canvas.addEventListener(type, WebTouch.noDefault, {passive: false});
      });
      var listeners = [['pointerdown', WebTouch.onDown], ['pointermove', WebTouch.onMove],
                       ['pointerup', WebTouch.onUp], ['pointercancel', WebTouch.onUp]];
      listeners.forEach(function(l) { canvas.addEventListener(l[0], l[1]); });
      Module['moveView'] = WebTouch.moveView;
      WebWindow.onStop.push(function() {
        WebTouch.stopTimer();
        listeners.forEach(function(l) { canvas.removeEventListener(l[0], l[1]); });
      });
    },
  },
});
