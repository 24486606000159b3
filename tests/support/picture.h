// A captured window picture and the measurements the end-to-end tests make
// on it: background, sphere discs, and mapping to world coordinates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A point in window pixels or world units, as the context says.
struct Point {
    double x, y;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb; // row-major from the top, 3 bytes a pixel

    bool empty() const { return rgb.empty(); }
    const uint8_t *at(int x, int y) const { return &rgb[3 * (size_t(y) * width + x)]; }
    bool isBackground(int x, int y) const;
    bool operator==(const Picture &o) const {
        return width == o.width && height == o.height && rgb == o.rgb;
    }
    bool operator!=(const Picture &o) const { return !(*this == o); }
    // Writes a PPM file, for looking at a failure.
    void save(const std::string &path) const;
};

// What is wrong with a picture, or an empty string when it is as expected.
using PictureCheck = std::function<std::string(const Picture &)>;

// The light grey the window is cleared to.
constexpr uint8_t BACKGROUND = 204;

// A connected patch of drawn pixels that survives removing thin lines:
// one sphere disc, or several touching ones.
struct Blob {
    double x, y; // centroid, window pixels
    int area;
    int minX, maxX, minY, maxY;
};

// The discs in the picture: drawn pixels, holes of single pixels closed,
// lines up to a few pixels wide (the outline) removed. Each of the
// `erosions` takes a pixel off every side; discs of a radius below 5 pixels
// need 1, which still removes the outline where it runs straight.
std::vector<Blob> findDiscs(const Picture &p, int erosions = 2);

// Number of drawn pixels in the column x through row y, going up and down
// from there until two background pixels in a row: the height of a disc
// through its centre. A single pixel inside a sphere whose shading happens to
// equal the background grey does not end the run.
int verticalRun(const Picture &p, int x, int y);

// Number of pixels that differ from the background.
int drawnPixels(const Picture &p);
// Bounding box of all drawn pixels: {minX, minY, maxX, maxY}, or all -1.
struct Box {
    int minX = -1, minY = -1, maxX = -1, maxY = -1;
    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
};
Box drawnBox(const Picture &p);

// Where a page's canvas is in a browser's window: the rectangle of the
// scene's background grey, exactly `width` x `height` pixels (300 x 150 at
// one device pixel per CSS pixel), with no such grey around it. Returns false
// if there is none.
bool findCanvas(const Picture &window, int &x, int &y, int width = 300, int height = 150);
// The box of the page's pop-up menu (web/library_menu.js) in the window,
// from its colours (background 244, or the entry under the pointer
// highlighted), searched in a `w` x `h` region at (x, y); all -1 if it is
// not there.
Box menuBox(const Picture &window, int x, int y, int w, int h);

// Orthographic mapping of a w x h window with the program's view box
// (-15..15 widened along the longer side): world units to pixels.
struct WorldMap {
    double scale;  // pixels per world unit
    double cx, cy; // pixel of the world origin
    double toWorldX(double px) const { return (px - cx) / scale; }
    double toWorldY(double py) const { return (cy - py) / scale; }
    double toPixelX(double x) const { return cx + x * scale; }
    double toPixelY(double y) const { return cy - y * scale; }
};
WorldMap worldMap(int w, int h);

// Distance in world units from (x, y) to the stadium with turn radius R and
// straights of length L.
double distanceToStadium(double x, double y, double R, double L);
// The point `offset` world units outside the stadium (R, L) (inside when
// negative) at arc length s from the left end of the top straight, going
// clockwise as the spheres do: right along the top, down the right turn,
// left along the bottom and up the left turn. s runs from 0 to 2L + 2 pi R.
Point stadiumPoint(double s, double R, double L, double offset = 0);
// The arc length of the stadium point nearest to world (x, y): the inverse
// of stadiumPoint.
double stadiumArcLength(double x, double y, double R, double L);

// Complaints about the discs whose centre lies more than 0.3 world units off
// the stadium (R, L), as `map` maps the window; "" when there is none.
std::string discsOffTrack(const std::vector<Blob> &discs, const WorldMap &map, double R, double L);
// A complaint if there are not `expected` discs, else "".
std::string discCountWrong(const std::vector<Blob> &discs, size_t expected);
// What is wrong with `p` as a picture of `count` separate spheres centred on
// the stadium (R, L) in the program's view box; "" when nothing is.
std::string spheresOnTrack(const Picture &p, size_t count, double R, double L);

// A value after the scene's keys multiplied it (times > 0) or divided it
// (times < 0) by 1.01f, step by step in float as the program does.
float afterKeys(float value, int times);
