// The browser side of GLUT's window (see window.cpp): keys and motion
// delivered as freeglut delivers them on the desktop, touch as the matching
// mouse drags (library_touch.js), the keys' buttons of the page, the
// window's size in device pixels, the canvas's own context menu kept away,
// GL's initial current normal, frames counted for the page, the loss of the
// GL context, and the end of the program. The Module fields it sets and
// calls are the page's contract, listed at the top of shell.html.
mergeInto(LibraryManager.library, {
  $WebWindow__deps: ['$GLUT', '$Browser', '$WebLoop', '$callUserCallback', 'glutPostRedisplay'],
  $WebWindow: {
    // Called when the program ends, before GLUT's listeners go.
    onStop: [],

    // The character freeglut on X11 gives the keyboard callback for a key
    // press, or null for a key that is not a character (those GLUT's
    // special keys do not cover either). Emscripten's GLUT gives nothing
    // for a key typed with Ctrl or Alt and ignores Caps Lock; freeglut gives
    // the character with Shift and Caps Lock applied, leaves it as it is with
    // Alt, and with Ctrl turns it into a control character as X does:
    // Ctrl+a is 1, Ctrl+x 24, Ctrl+[ and Ctrl+3 Escape.
    characterOfKey: function(event) {
      if (event.metaKey) return null;
      var key = event.key;
      if (key === 'Escape') return 27;
      if (key === 'Enter') return 13;
      if (key === 'Tab') return 9;
      if (key.length !== 1) return null; // a named key, or a dead key
      var c = key.charCodeAt(0);
      if (c > 255) return null; // the callback takes a byte
      if (!event.ctrlKey) return c;
      if ((c >= 64 && c < 127) || c === 32) return c & 31;
      if (c === 50) return 0;                   // 2
      if (c >= 51 && c <= 55) return c - 51 + 27; // 3 to 7
      if (c === 56) return 127;                 // 8
      if (c === 47) return 31;                  // /
      return c;
    },

    // Emscripten's GLUT hands the motion callbacks the pointer's position
    // before the move instead of after it, so a drag would lose its last
    // step, and lose more the fewer motion events the browser sends (it
    // sends one per frame at most). This is GLUT's handler with the position
    // after the move.
    onMouseMove: function(event) {
      var lastX = Browser.mouseX, lastY = Browser.mouseY;
      Browser.calculateMouseEvent(event);
      if (Browser.mouseX == lastX && Browser.mouseY == lastY) return;
      var callback = 0;
      if (GLUT.buttons == 0 && event.target == Module['canvas']) callback = GLUT.passiveMotionFunc;
      if (GLUT.buttons != 0) callback = GLUT.motionFunc;
      if (!callback) return;
      event.preventDefault();
      GLUT.saveModifiers(event);
      {{{ makeDynCall('vii', 'callback') }}}(Browser.mouseX, Browser.mouseY);
    },

    // A key pressed and released through a button of the page: `key` as a
    // key event names it ('x', 'X', ' ', 'ArrowLeft', 'Escape', ...), with
    // the modifiers ('shift', 'ctrl', 'alt') held, and the code that the
    // page's key table (Module.keyCodes) gives it. It goes through GLUT's
    // own key handlers, so that the program sees what typing it gives: the
    // same callback, character or special key, and glutGetModifiers.
    pressKey: function(key, modifiers) {
      if (WebLoop.stopped) return;
      // The code GLUT reads with the key, from the page's key table
      // (docs/keys.tsv); a key the table gives no code is not sent.
      var code = Module['keyCodes'][key];
      if (code === undefined) return;
      var event = {
        key: key,
        keyCode: code,
        shiftKey: modifiers.indexOf('shift') >= 0,
        ctrlKey: modifiers.indexOf('ctrl') >= 0,
        altKey: modifiers.indexOf('alt') >= 0,
        metaKey: false,
        preventDefault: function() {},
      };
      GLUT.onKeydown(event);
      if (!WebLoop.stopped) GLUT.onKeyup(event);
    },

    // The program's scene and view as view_facts.cpp gives them, for the
    // page's words.
    viewFacts: function() {
      var at = _webViewFacts() >> 2;
      var f = Array.prototype.slice.call(HEAPF32.subarray(at, at + 15));
      return {spheres: f[0], running: f[1] !== 0, radius: f[2], turnRadius: f[3],
              straight: f[4], speed: f[5], rotations: [[f[6], f[7], f[8]], [f[9], f[10], f[11]]],
              zoom: f[12], panX: f[13], panY: f[14]};
    },

    // The picture in words as view_words.cpp works them out, for the
    // canvas's drawing buffer, which is the program's window: an object of
    // the parts, each a phrase the page makes a sentence of.
    wordParts: ['spheres', 'radius', 'track', 'speed', 'view', 'straights', 'zoom', 'pan', 'shown'],
    viewWords: function() {
      var canvas = Module['canvas'], rect = canvas.getBoundingClientRect();
      var ratio = rect.width > 0 ? canvas.width / rect.width : 1;
      var text = UTF8ToString(_webViewWords(canvas.width, canvas.height, ratio)).split('\n');
      var words = {};
      WebWindow.wordParts.forEach(function(part, i) { words[part] = text[i]; });
      return words;
    },

    // The program's window is the canvas's box on the screen in device
    // pixels: its CSS size times the device pixel ratio, rounded, so that
    // the picture is as sharp as the screen. When that changes (another
    // ratio, a narrower page, full screen), the drawing buffer takes the new
    // size and the program gets a reshape and draws again, as a resized
    // desktop window does. Mouse positions are in the buffer's pixels
    // (Browser.calculateMouseEvent scales them).
    fit: function() {
      if (WebLoop.stopped) return;
      var canvas = Module['canvas'];
      var box = canvas.getBoundingClientRect();
      var ratio = window.devicePixelRatio || 1;
      var width = Math.max(1, Math.round(box.width * ratio));
      var height = Math.max(1, Math.round(box.height * ratio));
      if (width == canvas.width && height == canvas.height) return;
      // Set here rather than through Browser.setCanvasSize, which stretches
      // the canvas's box to the screen's shape whenever its parent is shown
      // full screen.
      canvas.width = canvas.widthNative = width;
      canvas.height = canvas.heightNative = height;
      if (!GLUT.reshapeFunc) return; // glutMainLoop gives the first reshape
      callUserCallback(function() {
        {{{ makeDynCall('vii', 'GLUT.reshapeFunc') }}}(width, height);
      });
      _glutPostRedisplay();
    },

    // Follows the canvas's box and the device pixel ratio, which changes
    // with the browser's zoom or a move to another screen, without a resize
    // of the box: a media query for the ratio as it is now stops matching.
    watchSize: function() {
      var observer = new ResizeObserver(WebWindow.fit);
      observer.observe(Module['canvas']);
      var query = null;
      var onRatio = function() {
        if (query) query.removeEventListener('change', onRatio);
        query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
        query.addEventListener('change', onRatio);
        WebWindow.fit();
      };
      onRatio();
      WebWindow.onStop.push(function() {
        observer.disconnect();
        query.removeEventListener('change', onRatio);
      });
    },

    // The right button belongs to the program on its canvas.
    noContextMenu: function(event) {
      event.preventDefault();
    },

    // The program's keys come from the picture alone, while it has the
    // keyboard focus: elsewhere on the page keys do what they do on any page
    // (Tab moves on, Space and Enter press the focused button). GLUT listens
    // on the whole window; here the canvas does. Tab is never the program's,
    // so that it leaves the picture as it leaves anything else on the web.
    onKeydown: function(event) {
      if (event.key !== 'Tab') GLUT.onKeydown(event);
    },
    onKeyup: function(event) {
      if (event.key !== 'Tab') GLUT.onKeyup(event);
    },
    listenToKeys: function() {
      var canvas = Module['canvas'];
      window.removeEventListener('keydown', GLUT.onKeydown, true);
      window.removeEventListener('keyup', GLUT.onKeyup, true);
      canvas.addEventListener('keydown', WebWindow.onKeydown);
      canvas.addEventListener('keyup', WebWindow.onKeyup);
      WebWindow.onStop.push(function() {
        canvas.removeEventListener('keydown', WebWindow.onKeydown);
        canvas.removeEventListener('keyup', WebWindow.onKeyup);
      });
    },

    // GLUT's listeners on the window, as glutInit adds them, but the keys'.
    glutListeners: function() {
      return [['mousemove', GLUT.onMousemove], ['mousedown', GLUT.onMouseButtonDown],
              ['mouseup', GLUT.onMouseButtonUp], ['mousewheel', GLUT.onMouseWheel],
              ['DOMMouseScroll', GLUT.onMouseWheel], ['touchmove', GLUT.touchHandler],
              ['touchstart', GLUT.touchHandler], ['touchend', GLUT.touchHandler]];
    },
  },

  webWindowCreated__deps: ['$WebWindow', '$WebTouch', '$GLImmediate', 'webStopInput'],
  webWindowCreated: function() {
    GLUT.getASCIIKey = WebWindow.characterOfKey;
    window.removeEventListener('mousemove', GLUT.onMousemove, true);
    GLUT.onMousemove = WebWindow.onMouseMove;
    window.addEventListener('mousemove', GLUT.onMousemove, true);
    Module['canvas'].addEventListener('contextmenu', WebWindow.noContextMenu);
    WebWindow.listenToKeys();
    WebTouch.install();
    Module['pressKey'] = WebWindow.pressKey;
    Module['viewFacts'] = WebWindow.viewFacts;
    Module['viewWords'] = WebWindow.viewWords;
    WebWindow.watchSize();
    // A new GL context's current normal is (0, 0, 1). The GL emulation takes
    // the normal of vertices given without one (the track's outline) from
    // WebGL's generic value of its normal attribute, which starts at zero:
    // unlit. Set it as GL's would be.
    GLctx.vertexAttrib3f(GLImmediate.NORMAL, 0, 0, 1);

    // When the browser takes the GL context away (a GPU reset, or too many
    // contexts), everything the GL emulation built in it is gone: its
    // shaders, buffers and the sphere's tables. The program stops, the page
    // has its keys back and says so (Module.onContextLost). Asking for the
    // context back (preventDefault) lets the browser restore it; the page
    // then says that a reload starts the program again
    // (Module.onContextRestored), as only a new start builds all of it again.
    var canvas = Module['canvas'];
    // For the page, when the program has failed: its keys back.
    Module['stopInput'] = _webStopInput;
    canvas.addEventListener('webglcontextlost', function(event) {
      event.preventDefault();
      _webStopInput();
      if (Module['onContextLost']) Module['onContextLost']();
    });
    canvas.addEventListener('webglcontextrestored', function() {
      if (Module['onContextRestored']) Module['onContextRestored']();
    });
  },

  webNoWebGL: function() {
    if (Module['onNoWebGL']) Module['onNoWebGL']();
  },

  webFrameShown: function() {
    Module['frameCount'] = (Module['frameCount'] || 0) + 1;
  },

  // What GLUT's own clean-up at exit does, except that it shrinks the canvas
  // to one pixel: the loop stops and GLUT's listeners go, so that keys and
  // the mouse no longer reach the program and the page has them back.
  webStopInput__deps: ['$WebWindow', '$WebLoop'],
  webStopInput: function() {
    WebLoop.stop();
    WebWindow.onStop.forEach(function(stop) { stop(); });
    WebWindow.glutListeners().forEach(function(listener) {
      window.removeEventListener(listener[0], listener[1], true);
    });
    Module['canvas'].removeEventListener('contextmenu', WebWindow.noContextMenu);
  },
});
