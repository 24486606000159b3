/*
 * Judges the page from pixels alone, by matching exact colours or comparing two captures. The
 * checks that return a string give the reason for a failure, or an empty string on success, so
 * that a test can poll them and print the last reason. The scrolling check builds on one fixed
 * crop of the window: it is captured, compared with a tolerance, and waited on until two captures
 * in a row agree.
 */
#include "page_words.h"

#include <algorithm>
#include <cstdlib>

using harness::nap;
using harness::now;

namespace {

bool is(const uint8_t *c, uint8_t r, uint8_t g, uint8_t b) {
    return c[0] == r && c[1] == g && c[2] == b;
}

// The canvas's frame: web/shell.html's outline colour, lighter while the
// canvas has the keyboard.
bool isFrame(const uint8_t *c) {
    return is(c, 0x5b, 0x71, 0x86) || is(c, 0x9c, 0xc3, 0xe6);
}

} // namespace

// Takes the bounding box of every pixel in the box's exact red, wherever it lies in the window,
// then tests its size, its white words and its place under the frame, in that order.
std::string failureShown(const Picture &window) {
    Box box;
    for (int y = 0; y < window.height; ++y)
        for (int x = 0; x < window.width; ++x) {
            if (!is(window.at(x, y), FAILURE_BOX[0], FAILURE_BOX[1], FAILURE_BOX[2])) continue;
            // A negative minimum means that no red pixel has been met yet. Rows run downwards, so
            // the first hit settles minY and the latest one maxY, while x needs comparing both
            // ways.
            if (box.minX < 0 || x < box.minX) box.minX = x;
            if (box.minY < 0) box.minY = y;
            box.maxX = std::max(box.maxX, x);
            box.maxY = y;
        }
    if (box.minX < 0) return "no failure box in the window";
    if (box.width() < 250 || box.height() < 40)
        return "the failure box is only " + std::to_string(box.width()) + " x " +
               std::to_string(box.height()) + " pixels";
    int words = 0;
    for (int y = box.minY; y <= box.maxY; ++y)
        for (int x = box.minX; x <= box.maxX; ++x)
            words += is(window.at(x, y), 255, 255, 255);
    if (words < 300)
        return "the failure box holds " + std::to_string(words) + " white pixels of words";
    // The canvas's frame: a row of 300 frame pixels at most 40 rows above
    // the box, starting left of it.
    for (int y = std::max(0, box.minY - 40); y < box.minY; ++y) {
        int run = 0;
        // The loop stops at 300, so a full run is not reset to 0 by the pixel after it.
        for (int x = std::max(0, box.minX - 20); x < box.maxX && run < 300; ++x)
            run = isFrame(window.at(x, y)) ? run + 1 : 0;
        if (run >= 300) return "";
    }
    return "the failure box at " + std::to_string(box.minX) + ", " + std::to_string(box.minY) +
           " is not right below the canvas's frame";
}

std::string endedShown(const Picture &window, const App &app) {
    int words = 0;
    const int top = app.areaY + app.areaHeight;
    for (int y = top; y < std::min(top + 80, window.height); ++y)
        for (int x = app.areaX; x < std::min(app.areaX + app.areaWidth, window.width); ++x)
            words += is(window.at(x, y), ENDED_WORDS[0], ENDED_WORDS[1], ENDED_WORDS[2]);
    // Two lines of bold words hold over a thousand such pixels.
    if (words < 300)
        return "the status line holds " + std::to_string(words) + " pixels of the end's words";
    return "";
}

Picture pageText(const App &app) {
    const Picture window = captureWindow(app);
    Picture part;
    part.width = 400;
    part.height = 200;
    const int top = app.areaY + app.areaHeight + 100;
    // The picture's column is 300 CSS pixels wide, the next one 32 further.
    const int left = app.areaX + 340;
    for (int y = top; y < top + part.height; ++y)
        for (int x = left; x < left + part.width; ++x) {
            // Beyond the window's edge the last column or row is repeated, so the part keeps its
            // 400 x 200 size and two parts stay comparable.
            const uint8_t *c =
                window.at(std::min(x, window.width - 1), std::min(y, window.height - 1));
            part.rgb.insert(part.rgb.end(), c, c + 3);
        }
    return part;
}

bool samePageText(const Picture &a, const Picture &b) {
    // A channel's change of more than this many levels is the page's.
    const int redrawn = 16;
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return false;
    // A difference of 16 still counts as the same, 17 does not, and one such channel is enough.
    for (size_t i = 0; i < a.rgb.size(); ++i)
        if (std::abs(int(a.rgb[i]) - int(b.rgb[i])) > redrawn) return false;
    return true;
}

Picture settledPageText(const App &app) {
    // The previous picture starts empty and so differs in size, which forces at least a second
    // capture. At the deadline the latest capture is returned, settled or not.
    Picture seen = pageText(app), previous;
    for (const double deadline = now() + 10; !samePageText(seen, previous) && now() < deadline;) {
        nap(0.2);
        previous = seen;
        seen = pageText(app);
    }
    return seen;
}

std::string pageKeysScroll(const App &app) {
    const Picture text = settledPageText(app);
    key(app, "Next");
    if (!waitUntil([&] { return !samePageText(pageText(app), text); }, 10))
        return "Page Down does not scroll the page";
    // Called only for its wait, so that Page Up is not pressed in the middle of the glide down.
    settledPageText(app);
    key(app, "Prior");
    if (!waitUntil([&] { return samePageText(pageText(app), text); }, 10))
        return "Page Up does not scroll the page back";
    return "";
}
