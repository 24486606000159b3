// The zoom and pan buttons: one step a press, repeated while held.
/* global running, choosePicture, hear, Module */

// Zoom and pan without a drag: each press gives the program one step of
// the drag a mouse would give (Module.moveView, library_touch.js), and
// more while the button is held, as a held key repeats. They work by
// mouse, finger and keyboard (Space or Enter), and a screen reader's
// click is one step. A press of the mouse or a finger leaves the
// keyboard with the picture, as the keys' buttons do.
Array.prototype.forEach.call(document.querySelectorAll('button.move'), function(button) {
  var timer = 0, pressed = false, releasedAt = -1e9;
  function step() {
    if (!running || !Module.moveView) return;
    Module.moveView(button.id);
    hear();
  }
  function again() {
    step();
    timer = setTimeout(again, 80);
  }
  function press() {
    release();
    pressed = true;
    step();
    timer = setTimeout(again, 500);
  }
  function release() {
    clearTimeout(timer);
    timer = 0;
    if (pressed) releasedAt = performance.now();
    pressed = false;
  }
  button.addEventListener('mousedown', function(event) { event.preventDefault(); });
  button.addEventListener('pointerdown', function(event) {
    if (event.button !== 0) return;
    if (event.pointerType === 'touch') event.preventDefault();
    choosePicture();
    press();
  });
  ['pointerup', 'pointercancel', 'pointerleave', 'blur'].forEach(function(type) {
    button.addEventListener(type, release);
  });
  button.addEventListener('keydown', function(event) {
    if (event.key !== ' ' && event.key !== 'Enter') return;
    event.preventDefault();
    if (!event.repeat) press();
  });
  button.addEventListener('keyup', function(event) {
    if (event.key !== ' ' && event.key !== 'Enter') return;
    event.preventDefault();
    release();
  });
  // The click that follows a press (a tap's comes late) is not a step of
  // its own; a click alone, as a screen reader gives, is one.
  button.addEventListener('click', function() {
    if (!pressed && performance.now() - releasedAt > 1000) step();
  });
  button.addEventListener('contextmenu', function(event) { event.preventDefault(); });
});
