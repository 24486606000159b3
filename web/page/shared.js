// What the page's parts share: the picture, the status line and its frame
// rate, and whether the program runs (false once it has ended or failed).
// The parts are joined into one script when the page is built, in the order
// web/CMakeLists.txt lists them; each one names what it takes from the
// others (global) and what it gives them (exported).
/* exported statusLine, rate, canvas, running, failed */

var statusLine = document.getElementById('status');
var rate = document.getElementById('rate');
var canvas = document.getElementById('canvas');
var running = true, failed = false;
