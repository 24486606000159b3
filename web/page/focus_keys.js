// The keyboard's focus and the keys' buttons: the picture keeps the keys
// once chosen, and each button of the Keys table gives the program its key.
/* global canvas, running, hear, Module */
/* exported choosePicture */

// A click or a tap on the picture gives it the keys, and they stay with
// it until the reader goes elsewhere on the page: when the browser gives
// the page the keyboard back with nothing of it focused, the picture
// takes it again.
var pictureChosen = false;
function choosePicture() {
  pictureChosen = true;
  if (document.activeElement !== canvas) canvas.focus({preventScroll: true});
}
canvas.addEventListener('pointerdown', choosePicture);
canvas.addEventListener('mousedown', choosePicture);
canvas.addEventListener('mouseup', choosePicture);
document.addEventListener('mousedown', function(event) {
  if (event.target !== canvas && !event.target.closest('button')) pictureChosen = false;
});
document.addEventListener('focusin', function(event) {
  if (event.target !== canvas) pictureChosen = false;
});
window.addEventListener('focus', function() {
  setTimeout(function() {
    if (pictureChosen && (!document.activeElement || document.activeElement === document.body))
      canvas.focus({preventScroll: true});
  }, 0);
});

// The keys' buttons: a press gives the program the key, as typing it
// would (Module.pressKey, library_window.js). A click of the mouse or a
// tap does not take the keyboard from the picture, and gives it back to
// the picture, so typing goes on as before; pressed with Space or Enter
// (a click of detail 0, as a screen reader's is too) the button keeps
// the focus, so that a keyboard user stays where they are.
var keyButtons = document.querySelectorAll('button.key');
Array.prototype.forEach.call(keyButtons, function(button) {
  button.addEventListener('mousedown', function(event) { event.preventDefault(); });
  button.addEventListener('click', function(event) {
    if (!running || !Module.pressKey) return;
    if (event.detail > 0) choosePicture();
    Module.pressKey(button.dataset.key, (button.dataset.mods || '').split(' '));
    hear();
  });
});
