// The status line when the program cannot start, stops on an error, loses
// its graphics or ends: what happened and what to do, in words, and in short
// in the title.
/* global statusLine, rate, running:writable, failed:writable, Module */
/* exported hasWebGL, noWebGL, aborted, contextLost, contextRestored, ended */

// Says in the status line why Tavrolin cannot start or go on, and what
// to do; the title says it in short. The browser has its keys back.
function fail(title, text) {
  if (running && window.Module && Module.stopInput) Module.stopInput();
  running = false;
  failed = true;
  statusLine.className = 'failed';
  statusLine.textContent = text;
  rate.textContent = '';
  document.title = 'Tavrolin (' + title + ')';
}

var noWebGL = function() {
  fail('no WebGL', 'Tavrolin cannot start: this browser offers no WebGL, which it needs ' +
       'to draw. Turn on WebGL or hardware acceleration in the browser\'s settings, or ' +
       'open the page in another browser.');
};
// A context only to ask, given back at once: browsers keep few of them.
var probe = document.createElement('canvas').getContext('webgl');
var hasWebGL = !!probe;
if (probe && probe.getExtension('WEBGL_lose_context'))
  probe.getExtension('WEBGL_lose_context').loseContext();
if (!hasWebGL) noWebGL();

// exit() ends the program by throwing out of whatever handler called it;
// that is the end, not an error. Any other error that reaches the page
// has stopped the program.
window.addEventListener('error', function(event) {
  if (event.error && event.error.name === 'ExitStatus') {
    event.preventDefault();
  } else if (!failed && running) {
    stopped(event.message);
  }
});
function stopped(what) {
  if (Module.frameCount > 0) {
    fail('stopped', 'Tavrolin stopped on an error (' + what + '). Reload the page to ' +
         'start it again.');
  } else {
    fail('could not start', 'Tavrolin could not start in this browser (' + what + '). ' +
         'Reload the page to try again; if it fails again, try another browser.');
  }
}

// The program's own reports (Module.onAbort, onContextLost,
// onContextRestored, onExit).
function aborted(what) {
  if (!failed) stopped(String(what).replace(/^Aborted\(|\)$/g, '') || 'aborted');
}
function contextLost() {
  fail('graphics lost', 'Tavrolin has stopped: the browser took its graphics away ' +
       '(the WebGL context was lost, as after a graphics driver reset). Reload the page ' +
       'to start it again.');
}
function contextRestored() {
  fail('reload to start again', 'The browser has given the graphics back, but ' +
       'Tavrolin\'s drawing state went with the old ones. Reload the page to start ' +
       'it again.');
}
function ended() {
  if (failed) return;
  running = false;
  statusLine.className = 'ended';
  statusLine.textContent = 'Tavrolin has ended. Reload the page to start it again.';
  rate.textContent = '';
  document.title = 'Tavrolin (ended)';
}
