// GLUT's pop-up menus in the page, where Emscripten's GLUT has none. A menu
// attached to a mouse button opens where that button is pressed on the
// canvas, as a list of its entries laid over the page; releasing a button
// over an entry chooses it (a click on it, or a drag onto it with the button
// that opened the menu), and pressing a button anywhere else closes the menu.
// As with freeglut, the presses and releases the menu takes do not reach the
// program's mouse callback. A finger's long press on the canvas opens the
// right button's menu (library_touch.js); a tap on an entry chooses it, and
// a touch anywhere else closes the menu.
mergeInto(LibraryManager.library, {
  $WebMenu__deps: ['$GLUT', '$WebWindow', '$callUserCallback'],
  $WebMenu: {
    menus: [],       // {callback, entries: [{label, value}]}, by id - 1
    current: 0,      // id of the current menu, 0 for none
    byButton: {},    // mouse button -> id of the menu attached to it
    shown: null,     // the open menu's element
    taken: {},       // buttons whose release belongs to the menu
    tookRight: false, // the menu took the last right-button press
    installed: false,

    // Looks that a page may override through the two class names.
    style: '.glut-menu { position: fixed; z-index: 1000; margin: 0; padding: 3px 0;' +
           ' background: #f4f4f4; color: #111; border: 1px solid #777;' +
           ' box-shadow: 2px 2px 4px rgba(0, 0, 0, 0.35); font: 14px sans-serif;' +
           ' cursor: default; user-select: none; }' +
           ' .glut-menu-entry { padding: 3px 18px; }' +
           ' .glut-menu-entry:hover { background: #2a5db0; color: #fff; }',

    // The menu opens with its corner just beyond the pointer, so that the
    // release of the press that opened it is never over an entry.
    show: function(id, x, y) {
      var menu = WebMenu.menus[id - 1];
      var element = document.createElement('div');
      element.className = 'glut-menu';
      element.setAttribute('role', 'menu');
      menu.entries.forEach(function(entry) {
        var item = document.createElement('div');
        item.className = 'glut-menu-entry';
        item.setAttribute('role', 'menuitem');
        // The program's one entry, "Quitter", is French, in an English page.
        item.setAttribute('lang', 'fr');
        item.textContent = entry.label;
        item.glutMenu = menu;
        item.glutValue = entry.value;
        element.appendChild(item);
      });
      document.body.appendChild(element);
      var left = Math.min(x + 2, window.innerWidth - element.offsetWidth);
      var top = Math.min(y + 2, window.innerHeight - element.offsetHeight);
      element.style.left = Math.max(0, left) + 'px';
      element.style.top = Math.max(0, top) + 'px';
      WebMenu.shown = element;
    },

    close: function() {
      if (!WebMenu.shown) return;
      WebMenu.shown.remove();
      WebMenu.shown = null;
    },

    choose: function(item) {
      WebMenu.close();
      callUserCallback(function() {
        {{{ makeDynCall('vi', 'item.glutMenu.callback') }}}(item.glutValue);
      });
    },

    // Opens the menu attached to `button` at (x, y) in CSS pixels; false if
    // there is none, or a menu is open.
    openFor: function(button, x, y) {
      if (WebMenu.shown || !WebMenu.byButton[button]) return false;
      WebMenu.show(WebMenu.byButton[button], x, y);
      return true;
    },

    // Both run before GLUT's own listeners; an event they take goes no
    // further.
    onMouseDown: function(event) {
      var opens = !WebMenu.shown && event.target === Module['canvas'] &&
                  WebMenu.byButton[event.button];
      if (!WebMenu.shown && !opens) return;
      event.stopImmediatePropagation();
      event.preventDefault();
      WebMenu.taken[event.button] = true;
      WebMenu.tookRight = event.button === 2;
      if (opens) {
        WebMenu.show(WebMenu.byButton[event.button], event.clientX, event.clientY);
      } else if (!WebMenu.shown.contains(event.target)) {
        WebMenu.close();
      }
    },

    onMouseUp: function(event) {
      if (!WebMenu.taken[event.button]) return;
      delete WebMenu.taken[event.button];
      event.stopImmediatePropagation();
      event.preventDefault();
      var item = event.target;
      if (WebMenu.shown && WebMenu.shown.contains(item) && item.glutMenu) WebMenu.choose(item);
    },

    // A finger while the menu is open: the browser makes no mouse events of
    // a touch whose pointerdown is taken, so the touch is handled here, and
    // goes no further: a tap on an entry chooses it, and a touch anywhere
    // else, the canvas included, closes the menu and does nothing more.
    onPointerDown: function(event) {
      if (event.pointerType !== 'touch' || !WebMenu.shown) return;
      event.stopImmediatePropagation();
      event.preventDefault();
      if (!WebMenu.shown.contains(event.target)) WebMenu.close();
    },

    onPointerUp: function(event) {
      var item = event.target;
      if (event.pointerType !== 'touch' || !WebMenu.shown || !WebMenu.shown.contains(item)) return;
      event.stopImmediatePropagation();
      event.preventDefault();
      if (item.glutMenu) WebMenu.choose(item);
    },

    // No browser menu for a right-button press the menu took.
    onContextMenu: function(event) {
      if (!WebMenu.tookRight) return;
      WebMenu.tookRight = false;
      event.preventDefault();
    },

    // The menu's listeners go ahead of the ones glutInit put on the window.
    install: function() {
      var style = document.createElement('style');
      style.textContent = WebMenu.style;
      document.head.insertBefore(style, document.head.firstChild);
      [['mousedown', WebMenu.onMouseDown, GLUT.onMouseButtonDown],
       ['mouseup', WebMenu.onMouseUp, GLUT.onMouseButtonUp]].forEach(function(pair) {
        window.removeEventListener(pair[0], pair[2], true);
        window.addEventListener(pair[0], pair[1], true);
        window.addEventListener(pair[0], pair[2], true);
      });
      window.addEventListener('contextmenu', WebMenu.onContextMenu, true);
      window.addEventListener('pointerdown', WebMenu.onPointerDown, true);
      window.addEventListener('pointerup', WebMenu.onPointerUp, true);
      WebWindow.onStop.push(function() {
        window.removeEventListener('pointerdown', WebMenu.onPointerDown, true);
        window.removeEventListener('pointerup', WebMenu.onPointerUp, true);
        WebMenu.close();
        window.removeEventListener('contextmenu', WebMenu.onContextMenu, true);
        window.removeEventListener('mousedown', WebMenu.onMouseDown, true);
        window.removeEventListener('mouseup', WebMenu.onMouseUp, true);
      });
      WebMenu.installed = true;
    },
  },

  glutCreateMenu__deps: ['$WebMenu'],
  glutCreateMenu: function(callback) {
    WebMenu.menus.push({callback: callback, entries: []});
    WebMenu.current = WebMenu.menus.length;
    return WebMenu.current;
  },

  glutAddMenuEntry__deps: ['$WebMenu'],
  glutAddMenuEntry: function(label, value) {
    if (!WebMenu.current) return;
    WebMenu.menus[WebMenu.current - 1].entries.push({label: UTF8ToString(label), value: value});
  },

  glutAttachMenu__deps: ['$WebMenu'],
  glutAttachMenu: function(button) {
    if (!WebMenu.current) return;
    if (!WebMenu.installed) WebMenu.install();
    WebMenu.byButton[button] = WebMenu.current;
  },
});
