// The picture in words: the summary under the picture and what is heard
// when it changes.
/* global canvas, running, reportPlaces, Module */
/* exported showWords, hear, shownWords, heardWords, announcementCount */

// The picture in words, from what the program holds (Module.viewWords,
// library_window.js): a summary under the picture, read at the
// reader's pace, and a polite word of what changed once a key, a button
// or a drag has settled, half a second after the last of them (a held
// key, once let go: it is heard once). Nothing is said while the spheres simply run.
var summary = document.getElementById('summary');
var heard = document.getElementById('heard');
// The words in parts, worked out by the program from what it draws
// (Module.viewWords, view_words.cpp), a line of the summary each, each
// heard on its own when it changes, in this order.
var PARTS = ['spheres', 'radius', 'track', 'speed', 'view', 'straights', 'zoom', 'pan', 'shown'];
function wordParts() {
  if (!Module.viewWords) return null;
  var p = Module.viewWords(), f = Module.viewFacts();
  // A turn, zoom or pan too small to change the words is heard too.
  p.turn = f.rotations.join(' ');
  p.place = [f.zoom, f.panX, f.panY].join(' ');
  return p;
}
function sentence(text) { return text.charAt(0).toUpperCase() + text.slice(1) + '.'; }
// One line for each part: the summary keeps its height while the words
// change, so that nothing below it moves.
var lines = PARTS.map(function() {
  return summary.appendChild(document.createElement('li'));
});
// How many times the live region has been given words, for the tests'
// reports: a held key is heard once, not once a repeat.
var lastHeard = null, hearTimer = 0, announcements = 0;
// The picture's description: the same words, kept as they are while
// the picture has the focus, as a screen reader reads a focused
// element's whole description again whenever it changes; what changed
// is said once by the live region below.
var pictureWords = document.getElementById('picture-words');
function showWords() {
  var p = wordParts();
  if (!p) return;
  PARTS.forEach(function(k, i) {
    var text = sentence(p[k]);
    if (lines[i].textContent !== text) lines[i].textContent = text;
  });
  var words = PARTS.map(function(k) { return sentence(p[k]); }).join(' ');
  if (document.activeElement !== canvas && pictureWords.textContent !== words)
    pictureWords.textContent = words;
  if (!lastHeard) lastHeard = p;
}
// The keys held down on the picture, by their code: a held key has not
// settled until it is let go, however long the keyboard waits before it
// repeats (longer than the half second on many systems).
var keysDown = {};
function announce() {
  hearTimer = 0;
  if (Object.keys(keysDown).length) return;
  var p = wordParts();
  if (!p || !running) return;
  var was = lastHeard || p, said = [];
  PARTS.forEach(function(k) {
    if (p[k] !== was[k]) said.push(sentence(p[k]));
  });
  if (p.view === was.view && p.straights === was.straights && p.turn !== was.turn)
    said.push('Turned.');
  if (!said.length && p.place !== was.place)
    said.push(sentence(p.zoom), sentence(p.pan), sentence(p.shown));
  lastHeard = p;
  showWords();
  if (!said.length) return;
  var text = said.join(' ');
  announcements += 1;
  // The same words again are read again only after a change.
  heard.textContent = '';
  setTimeout(function() { heard.textContent = text; }, 50);
}
// After a change the summary follows at the next frame, with the picture
// that shows it; what changed is heard once things settle.
var wordsQueued = false;
function hear() {
  clearTimeout(hearTimer);
  hearTimer = setTimeout(announce, 500);
  if (!wordsQueued) {
    wordsQueued = true;
    requestAnimationFrame(function() {
      wordsQueued = false;
      showWords();
    });
  }
  reportPlaces();
}
canvas.addEventListener('keydown', function(event) {
  if (event.key === 'Tab') return;
  keysDown[event.code] = true;
  hear();
});
canvas.addEventListener('keyup', function(event) {
  if (!keysDown[event.code]) return;
  delete keysDown[event.code];
  hear();
});
// A key let go elsewhere is not seen here.
canvas.addEventListener('blur', function() {
  if (!Object.keys(keysDown).length) return;
  keysDown = {};
  hear();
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
function announcementCount() {
  return announcements;
}
