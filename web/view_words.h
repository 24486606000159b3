// The picture in words, worked out from the program's own records: the
// track, the view, and the projection that reshape fits to the window. Pure
// computation into fixed buffers: no GL, no GLUT, no allocation. The page
// shows each part on a line of its own and says the parts that change
// (view_facts.cpp hands them to it).
#pragma once

#include "scene/track.h"
#include "view/view_state.h"

// Each part is a phrase without a capital or a full stop: the page makes a
// sentence of it. They come in this order.
struct ViewWords {
    char spheres[48];    // "40 spheres running"
    char radius[48];     // "spheres of radius 1.01"
    char track[80];      // "turns of radius 8, straights 37 long"
    char speed[48];      // "speed 0.2 a frame"
    char view[192];      // the face seen, its tilt, and the way the spheres go
    char straights[160]; // how the straights lie on the screen
    char zoom[48];       // "zoom 110 %"
    char pan[80];        // where the track's centre is, in CSS pixels
    char shown[224];     // what of the track the picture shows
};

enum { VIEW_WORD_PARTS = 9 };

// The words of the picture that `track` and `view` give in a window of
// `width` x `height` pixels (the drawing buffer's, as reshape gets them),
// with `pixelsPerCssPixel` of them to a CSS pixel (1 on the desktop).
void describeView(const TrackParams &track, const tavrolin::ViewState &view, int width, int height,
                  float pixelsPerCssPixel, ViewWords *out);

// The parts one after the other, each ended by a newline, into `text` of
// `size` bytes (cut short, but always ended by a 0, if it is too small).
void joinViewWords(const ViewWords &words, char *text, int size);
