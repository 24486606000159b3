// ESLint's settings for the web build's JavaScript: the page's script, in
// parts under web/page/ (joined into web/shell.html when the page is built),
// and the Emscripten libraries web/library_*.js. The test lint.eslint runs
// it with the ESLint that tests/lint/package-lock.json pins (scripts/test
// installs it into build/lint; NODE_PATH leads the requires below there).
'use strict';
const js = require('@eslint/js');
const globals = require('globals');

// The libraries hold Emscripten's macros, {{{ ... }}}, which its JavaScript
// compiler expands: each is read here as the call in it, on the same lines.
const emscriptenMacros = {
  preprocess(text) {
    return [text.replace(/\{\{\{/g, '(').replace(/\}\}\}/g, ')')];
  },
  postprocess(messages) {
    return messages.flat();
  },
};

module.exports = [
  js.configs.recommended,
  {
    linterOptions: {reportUnusedDisableDirectives: 'error'},
  },
  // The page's parts: scripts of the browser, which share one scope once
  // joined; each names what it takes from the others (/* global */) and
  // what it gives them (/* exported */).
  {
    files: ['web/page/**/*.js'],
    languageOptions: {
      ecmaVersion: 2020,
      sourceType: 'script',
      globals: globals.browser,
    },
  },
  // The libraries: Emscripten's library scripts, which name its runtime
  // and the other libraries' objects.
  {
    files: ['web/library_*.js'],
    processor: emscriptenMacros,
    languageOptions: {
      ecmaVersion: 2020,
      sourceType: 'script',
      globals: {
        ...globals.browser,
        mergeInto: 'readonly',
        addToLibrary: 'readonly',
        LibraryManager: 'readonly',
        makeDynCall: 'readonly',
        Module: 'readonly',
        GLUT: 'readonly',
        GL: 'readonly',
        GLctx: 'readonly',
        GLImmediate: 'readonly',
        GLEmulation: 'readonly',
        Browser: 'readonly',
        HEAPF32: 'readonly',
        UTF8ToString: 'readonly',
        callUserCallback: 'readonly',
        // The libraries' own objects ($WebWindow, ...) and the program's C
        // functions, as they are named once joined.
        WebLoop: 'readonly',
        WebMenu: 'readonly',
        WebSphere: 'readonly',
        WebTouch: 'readonly',
        WebWindow: 'readonly',
        _glutPostRedisplay: 'readonly',
        _webStopInput: 'readonly',
        _webViewFacts: 'readonly',
        _webViewWords: 'readonly',
      },
    },
  },
];
