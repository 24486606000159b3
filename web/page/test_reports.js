// The tests' hooks and reports, each turned on by a flag of the address (the
// comment at the top of web/shell.html lists them): the frames counted for
// the benchmark (?frames), the GL context taken away (?test-lose-context),
// touch replayed as pointer events (?test-touch), and where the picture and
// the buttons are, with the buttons' names, the program's records and the
// words shown and heard (?places).
/* global canvas, running, shownWords, heardWords, announcementCount, Module */
/* exported reportPlaces, reportFrames */

var framesWanted = /[?&]frames\b/.test(location.search);
var testLoseContext = /[?&]test-lose-context\b/.test(location.search);
// For the tests, where the browser has no way to send real touch input
// (or, as Firefox's WebDriver, none to cancel a touch):
// with "?test-touch" the page replays the gestures that the server's
// folder offers in touch-gesture.json as the pointer events a touch
// screen gives (the replay below).
var testTouch = /[?&]test-touch\b/.test(location.search);
// For the tests: with "?places" the page tells the server where the
// picture and the buttons are (CSS pixels in the window's view) and the
// device pixel ratio, whenever that changes, so that a test can press
// the buttons as a user would. With them go each key button's name, the
// program's records (Module.viewFacts) and the words shown and heard, with
// how many times words were said, so that a test can hold what a button or
// a key did against what its name says and what was heard.
var placesWanted = /[?&]places\b/.test(location.search);

if (testLoseContext) {
  canvas.addEventListener('mousedown', function() {
    var lose = canvas.getContext('webgl').getExtension('WEBGL_lose_context');
    lose.loseContext();
    setTimeout(function() { lose.restoreContext(); }, 2000);
  }, {once: true});
}

// touch-gesture.json: {"n": number, "frames": [{"points": [{"id", "x",
// "y"}, ...], "seconds": s}, ...], "cancel": bool}, points in CSS pixels
// of the viewport; each frame is where the fingers are then, held for its
// seconds (none: all lifted). After the last frame the fingers still down
// lift, or with "cancel" the browser takes them (pointercancel). A new n
// is replayed as a touch screen's pointer events, each finger's going to
// the element it came down on, then reported to the server as
// touch-done?n=..., with the id of the element that has the keys.
if (testTouch) {
  var replayed = 0, busy = false;
  var replay = function(gesture) {
    var down = {}, frame = 0;
    var send = function(type, id, point) {
      down[id].target.dispatchEvent(new PointerEvent(type, {
        pointerId: 10 + id, pointerType: 'touch', isPrimary: down[id].primary,
        clientX: point.x, clientY: point.y, button: type === 'pointermove' ? -1 : 0,
        buttons: type === 'pointerup' || type === 'pointercancel' ? 0 : 1,
        width: 20, height: 20, pressure: type === 'pointerup' ? 0 : 0.5,
        bubbles: true, cancelable: true, composed: true}));
    };
    var lift = function(type, keep) {
      Object.keys(down).forEach(function(id) {
        if (keep[id]) return;
        send(type, +id, down[id].point);
        delete down[id];
      });
    };
    var step = function() {
      if (frame === gesture.frames.length) {
        lift(gesture.cancel ? 'pointercancel' : 'pointerup', {});
        var focus = document.activeElement;
        fetch('touch-done?n=' + gesture.n + '&focus=' + (focus && focus.id || 'none'),
              {cache: 'no-store'}).catch(function() {}).then(function() { busy = false; });
        return;
      }
      var f = gesture.frames[frame++], seen = {};
      f.points.forEach(function(p) {
        seen[p.id] = true;
        if (!down[p.id]) {
          var target = document.elementFromPoint(p.x, p.y) || document.body;
          down[p.id] = {target: target, point: p, primary: !Object.keys(down).length};
          send('pointerdown', p.id, p);
        } else if (down[p.id].point.x !== p.x || down[p.id].point.y !== p.y) {
          down[p.id].point = p;
          send('pointermove', p.id, p);
        }
      });
      lift('pointerup', seen);
      setTimeout(step, f.seconds * 1000);
    };
    step();
  };
  setInterval(function() {
    if (busy) return;
    busy = true;
    fetch('touch-gesture.json', {cache: 'no-store'})
        .then(function(response) { return response.ok ? response.json() : null; })
        .then(function(gesture) {
          if (gesture && gesture.n > replayed && gesture.frames.length) {
            replayed = gesture.n;
            replay(gesture);
          } else {
            busy = false;
          }
        })
        .catch(function() { busy = false; });
  }, 50);
}

var lastPlaces = '';
function places() {
  function place(element) {
    var r = element.getBoundingClientRect();
    return [r.left, r.top, r.width, r.height].map(function(v) {
      return Math.round(v * 100) / 100;
    }).join(',');
  }
  function nameOf(button) {
    return button.dataset.key ?
        (button.dataset.mods ? button.dataset.mods + '+' : '') + button.dataset.key :
        button.id;
  }
  var text = 'ratio=' + (window.devicePixelRatio || 1) + '&view=' + window.innerWidth + ',' +
             window.innerHeight + ',' + document.documentElement.scrollWidth +
             '&canvas=' + place(canvas) +
             '&fullscreen=' + place(document.getElementById('fullscreen'));
  Array.prototype.forEach.call(document.querySelectorAll('button'), function(button) {
    if (button.id === 'fullscreen' || !button.offsetParent) return;
    text += '&' + encodeURIComponent(nameOf(button)) + '=' + place(button);
    if (button.dataset.key) {
      text += '&' + encodeURIComponent('name:' + nameOf(button)) + '=' +
              encodeURIComponent(button.getAttribute('aria-label') || button.textContent);
    }
  });
  var focused = document.activeElement;
  text += '&focus=' + encodeURIComponent(
      !document.hasFocus() || !focused || focused === document.body ?
          'none' : focused.id || nameOf(focused));
  if (Module.viewFacts) {
    // In view_facts.cpp's order, the rotations' two triples one after the
    // other.
    var f = Module.viewFacts();
    text += '&facts=' + [f.spheres, f.running ? 1 : 0, f.radius, f.turnRadius, f.straight,
                         f.speed].concat(f.rotations[0], f.rotations[1],
                                         [f.zoom, f.panX, f.panY]).join(',');
  }
  text += '&words=' + encodeURIComponent(shownWords()) +
          '&heard=' + encodeURIComponent(heardWords()) + '&said=' + announcementCount();
  return text;
}

// The report goes out when something it holds may have changed, and only
// if it has: after an input event (the program's records follow keys,
// buttons, drags and touch at once), a move of the focus in or out of the
// page, a scroll, a resize or full screen, and a change of the page's
// content (the words, what was said, a note shown or hidden). The events
// of one change are answered by one report, and while a key is held or a
// drag goes on, by one a tenth of a second at most: each report reads the
// page as it is when it goes, so the last state is never left out. One is
// on its way at a time, so that the server logs them in the order they
// were sent: the last one logged is the page as it is.
var REPORT_GAP_MS = 100;
var reportQueued = false, reportSending = false, lastReportAt = -1e9;
function reportPlaces() {
  if (!placesWanted || reportQueued) return;
  reportQueued = true;
  setTimeout(sendPlaces, Math.max(0, lastReportAt + REPORT_GAP_MS - performance.now()));
}
function sendPlaces() {
  if (reportSending) return; // queued again once the one on its way is there
  reportQueued = false;
  if (!running) return;
  var text = places();
  if (text === lastPlaces) return;
  lastPlaces = text;
  lastReportAt = performance.now();
  reportSending = true;
  var sent = function() {
    reportSending = false;
    if (reportQueued) {
      reportQueued = false;
      reportPlaces();
    }
  };
  fetch('places?' + text, {cache: 'no-store'}).then(sent, sent);
}
if (placesWanted) {
  ['keydown', 'keyup', 'pointerdown', 'pointermove', 'pointerup', 'pointercancel', 'mousedown',
   'mousemove', 'mouseup', 'touchstart', 'touchmove', 'touchend', 'touchcancel', 'click',
   'wheel', 'focusin', 'focusout', 'scroll', 'fullscreenchange',
   'webkitfullscreenchange'].forEach(function(type) {
    document.addEventListener(type, reportPlaces, {capture: true, passive: true});
  });
  // The window's own focus (document.hasFocus) and view.
  ['focus', 'blur', 'resize', 'load'].forEach(function(type) {
    window.addEventListener(type, reportPlaces);
  });
  // Whatever the page shows, the frame rate's line too (twice a second,
  // and a report only if that moved something).
  new MutationObserver(reportPlaces).observe(
      document.body, {subtree: true, childList: true, characterData: true, attributes: true});
  new ResizeObserver(reportPlaces).observe(document.documentElement);
  reportPlaces();
}
function reportFrames(frames, time) {
  if (framesWanted) {
    fetch('frames?count=' + frames + '&ms=' + Math.round(time) +
          '&steps=' + (Module.stepCount || 0), {cache: 'no-store'})
        .catch(function() {});
  }
}
