// A captured window picture and the measurements the end-to-end tests make
// on it: background, sphere discs, and mapping to world coordinates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Number of pixels that differ from the background.
int drawnPixels(const Picture &p);
// Bounding box of all drawn pixels: {minX, minY, maxX, maxY}, or all -1.
struct Box {
    int minX = -1, minY = -1, maxX = -1, maxY = -1;
    int width() const { return maxX - minX + 1; }
    int height() const { return maxY - minY + 1; }
};
Box drawnBox(const Picture &p);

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

// A value after the scene's keys multiplied it (times > 0) or divided it
// (times < 0) by 1.01f, step by step in float as the program does.
float afterKeys(float value, int times);
