// The one real window the GL tests draw into, and reading its pixels back.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "scene/startup.h" // the program's window size and view box

struct Rgb {
    int r, g, b;
};

inline bool operator==(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// A frame as glReadPixels returns it: rows from the bottom up, colour and
// depth of each pixel. (The end-to-end tests' Picture is an X capture, rows
// from the top.)
struct GlReadback {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    std::vector<float> depth;

    Rgb at(int x, int y) const;
    float depthAt(int x, int y) const { return depth[y * width + x]; }
};

// The clear colour 0.8 grey, exactly as 8-bit channels.
bool isBackground(Rgb c);

// Window pixel (column, row from the bottom) that shows the world point
// (x, y) under the projection of the 300 x 150 window: x in [-30, 30],
// y in [-15, 15], 5 pixels per unit.
int pixelColumn(double x);
int pixelRow(double y);

// Draws one frame with the scene's display callback and reads it back.
GlReadback drawAndRead();

// The colours the X server shows in the window, rows from the bottom up like
// any GlReadback (depth left empty).
GlReadback readWindowContents();

// Opens the window on first use (GLUT and X are touched only once a test
// runs, never while the tests are being listed). Each test starts from the
// scene's and the view's initial records, the fixed GL state and the
// program's view box fitted to the 300 x 150 window.
struct GlWindowTest : ::testing::Test {
    static void SetUpTestSuite();
    void SetUp() override;
};
