// Less motion: the spheres wait until asked to run, where the system says
// so.
/* global canvas, running, choosePicture, hear, showWords, Module */
/* exported calmEnds, started */

// Less motion: where the system asks for it, the spheres wait on a still
// picture until space or the Play button starts them; the page gives
// the program its space key before the first frame.
var calm = document.getElementById('calm');
var play = document.getElementById('play');
var lessMotion = window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches;
function calmEnds() {
  if (calm.hidden) return;
  var hadFocus = calm.contains(document.activeElement);
  calm.hidden = true;
  if (hadFocus) canvas.focus({preventScroll: true});
}
play.addEventListener('click', function(event) {
  if (running && Module.viewFacts && !Module.viewFacts().running) Module.pressKey(' ', []);
  calmEnds();
  if (event.detail > 0) choosePicture();
  hear();
});
function started() {
  if (!Module.viewFacts) return; // the program did not start
  if (lessMotion && Module.viewFacts().running) {
    Module.pressKey(' ', []);
    calm.hidden = false;
  }
  showWords();
}
