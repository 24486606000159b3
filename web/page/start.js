// The start: twice a second the page brings its words (which change with a
// drag or a gesture at every move) and its frame rate up to date and reports
// its frames to the tests (the counts change at every frame, without an
// event to follow), and it hands the program its Module: the
// picture, the key table's codes, and what to call when the program starts,
// fails or ends (the contract at the top of web/shell.html).
/* global canvas, rate, running, KEY_CODES, hasWebGL, noWebGL, aborted, contextLost,
          contextRestored, ended, showWords, calmEnds, started, reportFrames,
          Module */

var last = {frames: 0, time: performance.now()};
setInterval(function() {
  if (!running) return;
  showWords();
  if (Module.viewFacts && Module.viewFacts().running) calmEnds();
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
