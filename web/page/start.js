// The start: twice a second the page brings its words, its frame rate and
// the tests' reports up to date, and it hands the program its Module: the
// picture, the key table's codes, and what to call when the program starts,
// fails or ends (the contract at the top of web/shell.html).
/* global canvas, rate, running, KEY_CODES, hasWebGL, noWebGL, aborted, contextLost,
          contextRestored, ended, showWords, calmEnds, started, reportPlaces, reportFrames,
          Module */

var last = {frames: 0, time: performance.now()};
setInterval(function() {
  if (!running) return;
  showWords();
  if (Module.viewFacts && Module.viewFacts().running) calmEnds();
  reportPlaces();
  var frames = Module.frameCount || 0, time = performance.now();
  rate.textContent = Math.round((frames - last.frames) * 1000 / (time - last.time)) +
                     ' frames per second';
  last = {frames: frames, time: time};
  reportFrames(frames, time);
}, 500);

window.Module = {
  canvas: canvas,
  frameCount: 0,
  stepCount: 0,
  // The codes the keys' buttons give GLUT (docs/keys.tsv).
  keyCodes: KEY_CODES,
  // Without WebGL the program is not started at all.
  noInitialRun: !hasWebGL,
  // Once main has set the program up, before its first frame.
  postRun: [started],
  print: function(text) { console.log(text); },
  printErr: function(text) { console.warn(text); },
  onAbort: aborted,
  onNoWebGL: noWebGL,
  onContextLost: contextLost,
  onContextRestored: contextRestored,
  onExit: ended,
};
