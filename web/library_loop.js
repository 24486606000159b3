// GLUT's main loop at the browser's pace. Emscripten's GLUT runs the idle
// function from a timer every 4 ms, whatever the frame rate, so the program
// would take several steps for each frame the browser shows. On the desktop
// a swap synchronised with the screen lets the program take one step per
// frame; here the idle function runs once per animation frame of the
// browser, and the display function (when a redisplay is posted) right
// after it in the same frame: one step per frame shown, counted in
// Module.stepCount (see the top of shell.html).
mergeInto(LibraryManager.library, {
  $WebLoop__deps: ['$GLUT', '$callUserCallback'],
  $WebLoop: {
    scheduled: false, // an animation frame is requested
    redisplay: false, // glutPostRedisplay was called since the last display
    stopped: false,   // the program has ended or can no longer draw

    schedule: function() {
      if (WebLoop.scheduled || WebLoop.stopped) return;
      WebLoop.scheduled = true;
      requestAnimationFrame(WebLoop.frame);
    },

    frame: function() {
      WebLoop.scheduled = false;
      if (WebLoop.stopped) return;
      callUserCallback(function() {
        if (GLUT.idleFunc) {
          Module['stepCount'] = (Module['stepCount'] || 0) + 1;
          {{{ makeDynCall('v', 'GLUT.idleFunc') }}}();
        }
        if (WebLoop.redisplay && GLUT.displayFunc) {
          WebLoop.redisplay = false;
          {{{ makeDynCall('v', 'GLUT.displayFunc') }}}();
        }
      });
      if (GLUT.idleFunc || WebLoop.redisplay) WebLoop.schedule();
    },

    stop: function() {
      WebLoop.stopped = true;
    },
  },

  glutIdleFunc__deps: ['$WebLoop'],
  glutIdleFunc: function(func) {
    GLUT.idleFunc = func;
    if (func) WebLoop.schedule();
  },

  glutPostRedisplay__deps: ['$WebLoop'],
  glutPostRedisplay: function() {
    WebLoop.redisplay = true;
    WebLoop.schedule();
  },
});
