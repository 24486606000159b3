// Full screen, or the picture filling the window where the browser cannot
// show an element full screen (and with "?fill" from the start).
/* global canvas */

// Full screen: the picture (with this control over it) fills the screen
// where the browser can show an element full screen, else the window.
// The program follows the picture's new size (library_window.js).
var stage = document.getElementById('stage');
var fullscreen = document.getElementById('fullscreen');
function fullscreenElement() {
  return document.fullscreenElement || document.webkitFullscreenElement || null;
}
function showFullscreen() {
  var full = fullscreenElement() === stage || stage.classList.contains('filling');
  fullscreen.textContent = full ? 'Leave full screen' : 'Full screen';
}
function fillWindow(on) {
  stage.classList.toggle('filling', on);
  document.body.classList.toggle('filling', on);
  showFullscreen();
}
fullscreen.addEventListener('mousedown', function(event) { event.preventDefault(); });
fullscreen.addEventListener('click', function() {
  if (fullscreenElement()) {
    (document.exitFullscreen || document.webkitExitFullscreen).call(document);
  } else if (stage.classList.contains('filling')) {
    fillWindow(false);
  } else if (stage.requestFullscreen) {
    stage.requestFullscreen().catch(function() { fillWindow(true); });
  } else if (stage.webkitRequestFullscreen) {
    stage.webkitRequestFullscreen();
  } else {
    fillWindow(true);
  }
  canvas.focus({preventScroll: true});
});
document.addEventListener('fullscreenchange', showFullscreen);
document.addEventListener('webkitfullscreenchange', showFullscreen);
// With "?fill" in the address the picture fills the window from the
// start, as a kiosk or a benchmark wants it.
if (/[?&]fill\b/.test(location.search)) fillWindow(true);
