// What the page says about the picture in words comes from here: the
// program's own scene and view records, read and never written, so that the
// words follow what the program draws, whatever changed it (a key, a button,
// a drag, a finger). The page reads them through Module.viewFacts
// (library_window.js), and the picture in words, worked out in
// view_words.cpp, through Module.viewWords.
#include <emscripten.h>

#include "scene/track.h"
#include "view/view_state.h"
#include "view_words.h"

extern "C" {

// The facts, in this order: the number of spheres, whether they run (1 or
// 0), the spheres' radius, the turns' radius, the straights' length, the
// speed, the mouse rotations about x, y and z, the key rotations about x, y
// and z (degrees, applied in that order, the keys' inside the mouse's), the
// zoom, and the pan in x and y (world units).
EMSCRIPTEN_KEEPALIVE const float *webViewFacts() {
    static float facts[15];
    const tavrolin::ViewState &v = tavrolin::viewState;
    const float all[15] = {float(track.sphereCount),
                           float(track.animating),
                           track.sphereRadius,
                           track.turnRadius,
                           track.straightLength,
                           track.speed,
                           v.rotX,
                           v.rotY,
                           v.rotZ,
                           v.keyRotX,
                           v.keyRotY,
                           v.keyRotZ,
                           v.zoom,
                           v.panX,
                           v.panY};
    for (int i = 0; i < 15; ++i)
        facts[i] = all[i];
    return facts;
}

// The picture in words for the canvas's drawing buffer of `width` x
// `height` pixels, `pixelsPerCssPixel` of them to a CSS pixel: the parts
// in view_words.h's order, each ended by a newline.
EMSCRIPTEN_KEEPALIVE const char *webViewWords(int width, int height, float pixelsPerCssPixel) {
    static ViewWords words;
    static char text[sizeof(ViewWords) + VIEW_WORD_PARTS];
    describeView(track, tavrolin::viewState, width, height, pixelsPerCssPixel, &words);
    joinViewWords(words, text, sizeof text);
    return text;
}

} // extern "C"
