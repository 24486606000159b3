// The picture in words: the summary beside the picture and what is heard
// when it changes.
/* global canvas, running, Module */
/* exported showWords, hear, shownWords, heardWords */

// The picture in words, from what the program holds (Module.viewFacts,
// library_window.js): a summary beside the picture, read at the
// reader's pace, and a polite word of what changed once a key, a button
// or a drag has settled, half a second after the last of them (a held
// key is heard once). Nothing is said while the spheres simply run.
var summary = document.getElementById('summary');
var heard = document.getElementById('heard');
function number(v, digits) { return (+v.toFixed(digits)).toString(); }
// Rotations about x, y and z (degrees) as a matrix, in GL's order.
function rotation(m, angles) {
  angles.forEach(function(degrees, axis) {
    var a = degrees * Math.PI / 180, c = Math.cos(a), s = Math.sin(a);
    var i = (axis + 1) % 3, j = (axis + 2) % 3;
    for (var row = 0; row < 3; ++row) {
      var mi = m[row][i], mj = m[row][j];
      m[row][i] = mi * c + mj * s;
      m[row][j] = mj * c - mi * s;
    }
  });
  return m;
}
// The view by name: where the viewer stands in the model's own frame
// (the track lies in its x-y plane, the straights along x, the viewer on
// +z at the start: "seen from above"), and how the straights lie on the
// screen.
function viewName(m) {
  var eye = m[2]; // towards the viewer, in the model's frame
  var sides = ['the right', 'the upper right', 'the top', 'the upper left', 'the left',
               'the lower left', 'the bottom', 'the lower right'];
  var side = sides[(Math.round(Math.atan2(eye[1], eye[0]) / (Math.PI / 4)) + 8) % 8];
  if (eye[2] >= 0.94) return 'seen from above';
  if (eye[2] <= -0.94) return 'turned over, seen from below';
  if (Math.abs(eye[2]) < 0.34) return 'seen edge on, from ' + side;
  if (eye[2] > 0) return 'tipped, seen from above and ' + side;
  return 'turned over, seen from below and ' + side;
}
// The straights' direction on the screen, where they lie across the
// line of sight enough to be seen so.
function straights(m) {
  if (Math.abs(m[2][0]) >= 0.77) return 'the straights towards the viewer';
  var a = Math.abs(Math.atan2(m[1][0], m[0][0]) * 180 / Math.PI);
  return a < 22.5 || a > 157.5 ? 'the straights across' :
         a > 67.5 && a < 112.5 ? 'the straights upright' : 'the straights slanting';
}
// The words in parts, a line of the summary each, each heard on its own
// when it changes, in this order.
var PARTS = ['spheres', 'radius', 'track', 'speed', 'view', 'straights', 'zoom', 'pan'];
function wordParts() {
  if (!Module.viewFacts) return null;
  var f = Module.viewFacts();
  var m = rotation(rotation([[1, 0, 0], [0, 1, 0], [0, 0, 1]], f.rotations[0]),
                   f.rotations[1]);
  var pan = Math.abs(f.panX) < 1e-3 && Math.abs(f.panY) < 1e-3 ? 'centred' :
            'moved ' + [f.panX > 1e-3 ? 'right' : f.panX < -1e-3 ? 'left' : '',
                        f.panY > 1e-3 ? 'up' : f.panY < -1e-3 ? 'down' : '']
                           .filter(Boolean).join(' and ');
  return {
    spheres: f.spheres + (f.spheres === 1 ? ' sphere ' : ' spheres ') +
                 (f.running ? 'running' : 'paused'),
    radius: 'spheres of radius ' + number(f.radius, 2),
    track: 'turns of radius ' + number(f.turnRadius, 2) + ', straights ' +
               number(f.straight, 2) + ' long',
    speed: 'speed ' + number(f.speed, 3) + ' a frame',
    view: viewName(m),
    straights: straights(m),
    zoom: 'zoom ' + Math.round(f.zoom * 100) + ' %',
    pan: pan,
    turn: f.rotations.join(' '),
  };
}
function sentence(text) { return text.charAt(0).toUpperCase() + text.slice(1) + '.'; }
// One line for each part: the summary keeps its height while the words
// change, so that nothing below it moves.
var lines = PARTS.map(function() {
  return summary.appendChild(document.createElement('li'));
});
var lastHeard = null, hearTimer = 0;
function showWords() {
  var p = wordParts();
  if (!p) return;
  PARTS.forEach(function(k, i) {
    var text = sentence(p[k]);
    if (lines[i].textContent !== text) lines[i].textContent = text;
  });
  if (!lastHeard) lastHeard = p;
}
function announce() {
  hearTimer = 0;
  var p = wordParts();
  if (!p || !running) return;
  var was = lastHeard || p, said = [];
  PARTS.forEach(function(k) {
    if (p[k] !== was[k]) said.push(sentence(p[k]));
  });
  if (p.view === was.view && p.straights === was.straights && p.turn !== was.turn)
    said.push('Turned.');
  lastHeard = p;
  showWords();
  if (!said.length) return;
  var text = said.join(' ');
  // The same words again are read again only after a change.
  heard.textContent = '';
  setTimeout(function() { heard.textContent = text; }, 50);
}
function hear() {
  clearTimeout(hearTimer);
  hearTimer = setTimeout(announce, 500);
}
canvas.addEventListener('keydown', function(event) {
  if (event.key !== 'Tab') hear();
});
// A drag or a gesture is heard when it ends: when the last pointer that
// came down on the picture is let go, wherever that is.
var down = {};
canvas.addEventListener('pointerdown', function(event) { down[event.pointerId] = true; });
['pointerup', 'pointercancel'].forEach(function(type) {
  window.addEventListener(type, function(event) {
    if (!down[event.pointerId]) return;
    delete down[event.pointerId];
    if (!Object.keys(down).length) hear();
  });
});

// The words as the summary shows them and as last heard, for the tests'
// reports.
function shownWords() {
  return lines.map(function(l) { return l.textContent; }).join(' ');
}
function heardWords() {
  return heard.textContent;
}
