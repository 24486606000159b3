// Where the page, opened with "?places", says its picture and buttons are:
// it reports its layout to the server whenever it changes (web/page/test_reports.js),
// and the screen tests read the latest report from the server's log, click
// the buttons where they are shown and find the canvas at the size it then
// has.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "browser.h"
#include "support/lighting.h"

// A box in CSS pixels of the browser's view of the page.
struct CssBox {
    double x = 0, y = 0, width = 0, height = 0;
};

// The program's records in a report's facts, in web/view_facts.cpp's order:
// the rotations are degrees, the mouse's about x, y and z, then the keys'.
enum Fact {
    FACT_SPHERES,
    FACT_RUNNING, // 1 or 0
    FACT_RADIUS,
    FACT_TURN_RADIUS,
    FACT_STRAIGHT,
    FACT_SPEED,
    FACT_ROT_X,
    FACT_ROT_Y,
    FACT_ROT_Z,
    FACT_KEY_ROT_X,
    FACT_KEY_ROT_Y,
    FACT_KEY_ROT_Z,
    FACT_ZOOM,
    FACT_PAN_X,
    FACT_PAN_Y,
    FACTS
};

// What the page last said about its layout.
struct Places {
    double ratio = 0;                     // device pixels per CSS pixel
    double viewWidth = 0, viewHeight = 0; // the window's view, CSS pixels
    double pageWidth = 0;                 // the page's width: wider than the view means it scrolls
    std::map<std::string, CssBox>
        boxes; // "canvas", "fullscreen", the other buttons' ids and each key's, e.g. "ctrl+PageUp"
    // What has the keyboard: "canvas", a button's id or key name as in
    // `boxes`, or "none" when the page does not have it or nothing on it does.
    std::string focus;
    std::string words; // the picture in words, as the page shows them beside it
    std::string heard; // the last words said of a change (the polite live region)
    int said = -1;     // how many times words were said there so far
    // The program's records (Fact), empty before the program runs.
    std::vector<double> facts;
    // Each key button's accessible name, by its name in `boxes`
    // ("shift+A": "Shift + A: spheres 1 % smaller").
    std::map<std::string, std::string> names;
};

// A URL's query text with its %XX escapes decoded, as the server logs it.
std::string urlDecoded(const std::string &text);
// The page opened with "?places".
PageOptions withPlaces();
// The page's reports in the server's log, oldest first.
std::vector<Places> everyPlacesReport(const Browser &b);
// The page's latest report in the server's log; ratio 0 if there is none.
Places latestPlaces(const Browser &b);
// Waits up to `seconds` until the page's latest report passes `what`,
// asleep while the server logs nothing new; `places` is then the latest
// report (ratio 0 if none has come). Returns whether it passed.
bool waitForPlaces(const Browser &b, Places &places,
                   const std::function<bool(const Places &)> &what, double seconds);
// Waits until the page has reported a layout in which the canvas has
// `width` x `height` device pixels, and returns it.
Places placesWithCanvas(const Browser &b, int width, int height);
// Waits until the page's latest report has `what` true, and returns it;
// fails the test, naming `expected` and the last report, otherwise.
Places waitForReport(const Browser &b, const std::function<bool(const Places &)> &what,
                     const std::string &expected, double seconds = 10);
// Waits until the page reports that `name` (as in Places::focus) has the keyboard.
Places waitForFocus(const Browser &b, const std::string &name);
// Clicks the page's button `name` where the page shows it, in device
// pixels from the canvas's corner (app's area).
void clickButton(const Browser &b, const Places &places, const std::string &name);
// Waits until the browser's window shows the canvas with `width` x `height`
// pixels, and makes it the area that captures show and drags use.
void waitForCanvas(Browser &b, int width, int height);
// The screen's size, in pixels.
void screenSize(int &width, int &height);
